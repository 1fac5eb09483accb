# The site browser's colours open at the pointer (press on a site's swatch, hold, release on a colour): near the
# right edge of a window as wide as the screen the whole grid shows on the screen, a release away from it leaves
# the colour as it was, the swatch opens its colours again afterwards, and a colour released on is taken with the
# swatch let up afterwards. Clicked, the swatch leaves its colours open, as a menu does: they light the colour the
# pointer comes onto, and a click there takes it.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_rutile_swatch
window="$WINDOW" sx="$SWATCH_X" sy="$SWATCH_Y"
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
echo "O1's swatch at $sx,$sy on a ${screen_w}x${screen_h} screen"

popup_id() { e2e_colour_popup_id; }
popup_shown() { [ -n "$(popup_id)" ]; }
popup_gone() { ! popup_shown; }

xdotool mousemove "$sx" "$sy" mousedown 1
e2e_wait_until 30 "the swatch opened no colours" popup_shown
eval "$(xdotool getwindowgeometry --shell "$(popup_id)")"
echo "the colours at $X,$Y, ${WIDTH}x${HEIGHT}"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && [ $((Y + HEIGHT)) -le "$screen_h" ] ||
  { xdotool mouseup 1; e2e_fail "the colours are cut by the screen's edge"; }
# Released far from the colours: nothing is chosen and the popup goes.
xdotool mousemove 200 600 mouseup 1
e2e_wait_until 30 "the colours stayed after a release away from them" popup_gone
e2e_shot "$window" after
# The press gave the site browser the focus, whose row now wears its focus mark; the model and O1's swatch are as
# they were.
[ "$(e2e_changed_in before after west 80%x100%+0+0)" -lt 50 ] ||
  e2e_fail "the model changed though no colour was chosen"
import -window root "$E2E_WORK/root_after.png"
swatch_colour() { convert "$1" -format "%[pixel:p{$sx,$sy}]" info:-; }
[ "$(swatch_colour "$E2E_WORK/root_before.png")" = "$(swatch_colour "$E2E_WORK/root_after.png")" ] ||
  e2e_fail "O1's swatch changed colour though no colour was chosen"

# The swatch takes the next press.
xdotool mousemove "$sx" "$sy" mousedown 1
e2e_wait_until 30 "the swatch opened no colours a second time" popup_shown
xdotool mousemove 200 600 mouseup 1
e2e_wait_until 30 "the colours stayed after the second release" popup_gone

# A colour picked as a user picks it (press on the swatch, move onto a colour, release there) recolours the site and
# lets the swatch up: with the pointer back on it, it looks as it does with the pointer away from it.
sleep 0.6 # apart from the press before on the swatch, so that the two are never one double click
xdotool mousemove "$sx" "$sy" mousedown 1
e2e_wait_until 30 "the swatch opened no colours a third time" popup_shown
eval "$(xdotool getwindowgeometry --shell "$(popup_id)")"
# The fifth grey ("Half Grey"): column 4 of the fifth row of 18-pixel cells inside a 2-pixel margin.
xdotool mousemove $((X + 2 + 4 * 18 + 9)) $((Y + 2 + 4 * 18 + 9))
xdotool mouseup 1
e2e_wait_until 30 "the colours stayed after a release on a colour" popup_gone
swatch_crop() {
  convert "$E2E_WORK/$1.png" -crop "44x24+$((sx - 22))+$((sy - 12))" +repage "$E2E_WORK/$1.swatch.png"
}
xdotool mousemove "$sx" "$sy"
e2e_settled root root_on_swatch
xdotool mousemove 200 600
e2e_settled root root_off_swatch
for name in root_before root_on_swatch root_off_swatch; do swatch_crop "$name"; done
[ "$(e2e_differing "$E2E_WORK/root_before.swatch.png" "$E2E_WORK/root_off_swatch.swatch.png")" -gt 50 ] ||
  e2e_fail "the swatch did not take the colour released on"
[ "$(e2e_differing "$E2E_WORK/root_on_swatch.swatch.png" "$E2E_WORK/root_off_swatch.swatch.png")" -eq 0 ] ||
  e2e_fail "the swatch stayed held down after the colour was picked"
echo "the site browser's colours showed whole on the screen, came back after a release away from them, and a colour"
echo "released on recoloured the site with its swatch let up"

# A click on the swatch: the press opens the colours and its release, where they opened, leaves them open.
e2e_click_open_colours "$sx" "$sy" popup_unlit
popup="$POPUP"
# White, the first grey: column 0 of the fifth row.
xdotool mousemove $((X + 2 + 9)) $((Y + 2 + 4 * 18 + 9))
e2e_wait_popup_lights "$popup" popup_unlit 2 $((2 + 4 * 18)) 18 18
xdotool click 1
e2e_wait_until 30 "the colours stayed after a click on a colour" popup_gone
xdotool mousemove 200 600
e2e_settled root root_clicked
read -r r g b <<<"$(e2e_mean_rgb "$E2E_WORK/root_clicked.png" "$sx" "$sy")"
echo "O1's swatch after a click on White: $r,$g,$b"
[ "$r" -gt 240 ] && [ "$g" -gt 240 ] && [ "$b" -gt 240 ] || e2e_fail "the colour clicked on did not recolour the site"
echo "clicked, the swatch left its colours open; they lit the colour pointed at, and a click took it"
