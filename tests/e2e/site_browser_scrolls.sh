# The site browser's columns are wider than the sidebar at its first width: the list scrolls sideways, as list views
# do. A click on its scroll bar right of the handle moves the columns left, O1's swatch with them, and a click left of
# the handle brings them back. Each click on the bar's right arrow moves them by about a character, as a list's arrows
# do, not by a pixel.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_rutile_swatch
sx="$SWATCH_X" sy="$SWATCH_Y"

# Below the last row the list is white down to its lower edge, where the scroll bar runs: the first pixel down the
# swatch's column that ends a long white run.
bar_top="$(convert "$E2E_WORK/root_before.png" -crop "1x$((1200 - sy))+$sx+$sy" +repage -depth 8 txt:- |
  awk -v from="$sy" 'NR > 1 { if ($3 == "#FFFFFF") white++; else { if (white > 50 && !found) found = from + NR - 2; white = 0 } }
    END { print found }')"
[ -n "$bar_top" ] || e2e_fail "no lower edge of the site browser below its rows"
bar_y=$((bar_top + 7))
echo "O1's swatch at $sx,$sy; the browser's lower edge at $bar_top"

swatch_red() {
  e2e_grab root "$E2E_WORK/root_now.png"
  convert "$E2E_WORK/root_now.png" -crop "6x4+$((sx - 3))+$((sy - 2))" +repage -scale 1x1\! -depth 8 txt:- |
    awk 'NR == 2 { gsub(/[()]/, "", $2); split($2, c, ","); red = c[1] > 200 && c[2] < 60 && c[3] < 60 } END { exit !red }'
}
swatch_gone() { ! swatch_red; }

# At the start the handle lies at the bar's left end, left of the swatch.
xdotool mousemove "$sx" "$bar_y" click 1
e2e_wait_until 30 "a click on the browser's lower edge right of the handle did not scroll the columns" swatch_gone
xdotool mousemove $((sx - 80)) "$bar_y" click 1
e2e_wait_until 30 "a click left of the handle did not bring the columns back" swatch_red
echo "the site browser's columns scrolled sideways and back"

# The right arrow ends the bar at the list's right edge, which is the window's.
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
swatch_x() {
  e2e_grab root "$E2E_WORK/root_now.png"
  e2e_oxygen_swatch "$E2E_WORK/root_now.png" "$WIDTH" | cut -d' ' -f1
}
before_x="$(swatch_x)"
[ -n "$before_x" ] || e2e_fail "O1's swatch is not in view before the arrow clicks"
# Five clicks as a hand makes them, each apart from the one before by more than the double-click time (400 ms), so
# that no two are one double click.
for _ in 1 2 3 4 5; do
  xdotool mousemove $((X + WIDTH - 7)) "$bar_y" click 1
  sleep 0.6
done
moved_far() { now_x="$(swatch_x)"; [ -n "$now_x" ] && [ $((before_x - now_x)) -ge 15 ]; }
e2e_wait_until 30 "five clicks on the right arrow moved O1's swatch from $before_x to $(swatch_x): less than three pixels a click" moved_far
echo "five clicks on the right arrow moved the columns $((before_x - now_x)) pixels"
