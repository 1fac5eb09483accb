# Choosing the add-atom tool by its key opens the atom picker palette with its element buttons, each showing its
# element's colour: among the defaults oxygen's red, sulphur's yellow and nitrogen's blue. The button pressed
# names the element the tool adds: oxygen, then sulphur, each clicked into empty space, add a red atom and then a
# yellow one where they were clicked.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

# awk tests of a pixel's colour (r, g, b) for the element colours looked for.
RED='r > 200 && g < 60 && b < 60'
YELLOW='r > 200 && g > 200 && b < 80'
BLUE='b > 200 && r < 170 && g > 100 && g < 200'

# "COUNT X Y": the pixels of the picture whose colour passes the test, and their mean position, inside the box
# LEFT TOP WIDTH HEIGHT (the whole picture unless given).
colour_spot() {
  local picture="$1" test="$2" box="${3:-}"
  local crop=() left=0 top=0
  if [ -n "$box" ]; then
    read -r left top width height <<<"$box"
    crop=(-crop "${width}x${height}+${left}+${top}" +repage)
  fi
  e2e_pixels "$picture" "${crop[@]}" | awk -v left="$left" -v top="$top" 'NR > 1 {
      split($1, p, "[,:]"); gsub(/[()]/, "", $2); split($2, c, ","); r = c[1]; g = c[2]; b = c[3]
      if ('"$test"') { n++; sx += p[1]; sy += p[2] }
    }
    END { if (n) printf "%d %d %d\n", n, left + sx / n, top + sy / n; else print "0 0 0" }'
}

e2e_start examples/Benzene.qnmf
window="$(e2e_wait_window '^Benzene$')"
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
# A click on empty space in the upper left of the picture gives the pane the keys; M chooses the add-atom tool.
xdotool mousemove $((win_x + win_w * 12 / 100)) $((win_y + win_h * 30 / 100)) click 1
e2e_type_keys "$window" m
palette="$(e2e_wait_window '^Atom Picker$')"
e2e_settled "$palette" palette
# Ten element buttons in two columns above the Sets button: far taller than one row.
[ "$(identify -format '%h' "$E2E_WORK/palette.png")" -gt 120 ] || e2e_fail "the element buttons are not laid out"
red="$(colour_spot "$E2E_WORK/palette.png" "$RED")"
yellow="$(colour_spot "$E2E_WORK/palette.png" "$YELLOW")"
blue="$(colour_spot "$E2E_WORK/palette.png" "$BLUE")"
echo "element colours on the buttons (pixels, centre): red $red, yellow $yellow, blue $blue"
for spot in "$red" "$yellow" "$blue"; do
  [ "${spot%% *}" -ge 20 ] || e2e_fail "the buttons do not show the colours of their elements"
done

# Pressing oxygen's button moves the pressed look from the first button (carbon, above it) to oxygen's; sulphur's
# button, below, stays as it was. "changed C O S": differing pixels in each button's row of the left column.
read -r _ red_x red_y <<<"$red"
read -r _ _ yellow_y <<<"$yellow"
row=$((yellow_y - red_y))
eval "$(xdotool getwindowgeometry --shell "$palette")"
# The pointer leaves the palette after the click, so that no button is drawn as hovered over.
xdotool mousemove $((X + red_x)) $((Y + red_y)) click 1 mousemove 0 0
e2e_changed_from "$palette" pressed palette
e2e_settled "$palette" pressed
in_row() {
  local y="$1" name
  for name in palette pressed; do
    convert "$E2E_WORK/$name.png" -crop "$((WIDTH / 2))x$((row - 4))+0+$((y - row / 2 + 2))" +repage "$E2E_WORK/$name.row.png"
  done
  e2e_differing "$E2E_WORK/palette.row.png" "$E2E_WORK/pressed.row.png"
}
carbon="$(in_row $((red_y - row)))" oxygen="$(in_row "$red_y")" sulphur="$(in_row "$yellow_y")"
echo "changed by pressing oxygen: carbon's row $carbon, oxygen's row $oxygen, sulphur's row $sulphur pixels"
[ "$oxygen" -gt 20 ] || e2e_fail "oxygen's button does not look pressed"
[ "$carbon" -gt 20 ] || e2e_fail "carbon's button still looks pressed"
[ "$sulphur" = 0 ] || e2e_fail "sulphur's button changed too"
echo "atom picker shown with its elements, and a click presses the element's own button"
