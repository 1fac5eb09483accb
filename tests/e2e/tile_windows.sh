# Window > Tile Windows under a window manager with Rutile and Benzene open: each window becomes a tall column, and
# each shows its model whole, clear of the picture's left and right edges (Benzene, wider than tall, was cut at both
# sides when its scale grew with the column's height).
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start_two Rutile Benzene examples/Rutile.qndf examples/Benzene.qnmf
first="$FIRST_WINDOW"
second="$SECOND_WINDOW"
e2e_settled "$second" opened

e2e_menu "$second" w t
screen_height="$(xdotool getdisplaygeometry | cut -d' ' -f2)"
tall() {
  local window="$1" WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  [ "$HEIGHT" -gt $((screen_height * 3 / 4)) ] && [ "$WIDTH" -lt "$HEIGHT" ]
}
e2e_wait_until 30 "Tile Windows left Rutile's window as it was" tall "$first"
e2e_wait_until 30 "Tile Windows left Benzene's window as it was" tall "$second"

# The colour of one pixel of a shot, as ImageMagick names it (#RRGGBB).
colour_at() {
  convert "$E2E_WORK/$1.png" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print $3 }'
}
# Pixels of a rectangle (W H X Y) of a shot whose colour is not the one given.
others_in() {
  convert "$E2E_WORK/$1.png" -crop "$3x$4+$5+$6" +repage -depth 8 txt:- | awk -v bg="$2" 'NR > 1 && $3 != bg' | wc -l
}

for window in "$first" "$second"; do
  name="tiled_$window"
  e2e_shot "$window" "$name"
  read -r width height <<<"$(identify -format '%w %h' "$E2E_WORK/$name.png")"
  # A row below the toolbar and ruler and above the model crosses the picture from its frame on the left to the
  # sidebar, in the picture's background colour.
  row=$((height * 15 / 100))
  background="$(colour_at "$name" 10 "$row")"
  read -r left right <<<"$(convert "$E2E_WORK/$name.png" -crop "${width}x1+0+$row" +repage -depth 8 txt:- |
    awk -v bg="$background" 'NR > 1 { split($1, p, ","); x = p[1]
      if ($3 == bg && left == "") left = x
      if ($3 != bg && left != "" && right == "") right = x }
      END { print left, right }')"
  [ -n "$right" ] && [ $((right - left)) -gt $((width / 3)) ] || e2e_fail "no picture found in window $window"
  # Two columns at either side, from that row down to above the status line.
  bottom=$((height * 90 / 100))
  left_edge="$(others_in "$name" "$background" 2 $((bottom - row)) "$left" "$row")"
  right_edge="$(others_in "$name" "$background" 2 $((bottom - row)) $((right - 2)) "$row")"
  middle="$(others_in "$name" "$background" $((right - left - 4)) $((bottom - row)) $((left + 2)) "$row")"
  echo "window $window: picture $((right - left)) wide, background $background; model pixels at the left edge $left_edge," \
    "at the right edge $right_edge, in between $middle"
  [ "$middle" -ge 2000 ] || e2e_fail "window $window shows no model after the tiling"
  [ "$left_edge" -eq 0 ] && [ "$right_edge" -eq 0 ] || e2e_fail "window $window's model is cut at the picture's sides"
done
