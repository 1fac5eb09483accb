# Choosing the add-atom tool by its key opens the atom picker palette with its element buttons, each showing its
# element's colour: among the defaults oxygen's red, sulphur's yellow and nitrogen's blue.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/Benzene.qnmf
window="$(e2e_wait_window '^Benzene$')"
eval "$(xdotool getwindowgeometry --shell "$window")"
# A click on empty space in the upper left of the picture gives the pane the keys; M chooses the add-atom tool.
xdotool mousemove $((X + WIDTH * 12 / 100)) $((Y + HEIGHT * 30 / 100)) click 1
xdotool key --window "$window" m
palette="$(e2e_wait_window '^Atom Picker$')"
e2e_settled "$palette" palette
# Ten element buttons in two columns above the Sets button: far taller than one row.
[ "$(identify -format '%h' "$E2E_WORK/palette.png")" -gt 120 ] || e2e_fail "the element buttons are not laid out"
swatches="$(convert "$E2E_WORK/palette.png" -depth 8 txt:- | awk 'NR > 1 {
    gsub(/[()]/, "", $2); split($2, c, ","); r = c[1]; g = c[2]; b = c[3]
    if (r > 200 && g < 60 && b < 60) red++
    else if (r > 200 && g > 200 && b < 80) yellow++
    else if (b > 200 && r < 170 && g > 100 && g < 200) blue++
  }
  END { printf "red %d yellow %d blue %d\n", red, yellow, blue }')"
echo "element colours on the buttons: $swatches"
echo "$swatches" | awk '{ exit !($2 >= 20 && $4 >= 20 && $6 >= 20) }' ||
  e2e_fail "the buttons do not show the colours of their elements ($swatches)"
echo "atom picker shown with its elements"
