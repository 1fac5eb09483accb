# The bond-angle tool refusing a fourth atom on benzene, as a user meets it: with the Bond Angle tool (G), an H, its
# C and the C across the ring clicked (three atoms on one line, 180 degrees), the pointer on any fourth atom brings
# the colinear alert; once it is answered the refused atom is let go and the picture shows the three chosen atoms as
# it did before the fourth was tried.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start_large examples/Benzene.qnmf Benzene
window="$WINDOW" left="$PANE_LEFT" top="$PANE_TOP" right="$PANE_RIGHT"
cx=$(((left + right) / 2))
cy=$(((top + PANE_BOTTOM) / 2))

carbon='r < 40 && g < 40 && b < 40'
hydrogen='r > 150 && r - g > 40 && g > 90 && b > 90 && g - b < 15 && b - g < 15'
# The hydrogen and carbon at the ring's left end, the carbon across the ring from that one (the ring lies round the
# picture's middle) and the carbon above the first.
read -r h1x h1y <<<"$(e2e_find_colour start "$hydrogen" "$left" "$cy")"
read -r c1x c1y <<<"$(e2e_find_colour start "$carbon" "$left" "$cy")"
[ -n "${h1x:-}" ] && [ -n "${c1x:-}" ] || e2e_fail "no hydrogen or carbon found"
# The edges found, taken a little inwards: the carbon across is where the first one's point falls mirrored.
h1x=$((h1x + 8)) c1x=$((c1x + 8))
c4x=$((2 * cx - c1x))
c4y=$((2 * cy - c1y))
read -r c2x c2y <<<"$(e2e_find_colour start "$carbon" $(((c1x + cx) / 2)) $(((c1y + top) / 2)))"
[ -n "${c2x:-}" ] && [ "$c2x,$c2y" != "$c1x,$c1y" ] || e2e_fail "no second carbon found"
echo "H $h1x,$h1y  C $c1x,$c1y  C across $c4x,$c4y  refused C $c2x,$c2y"

# The pointer rests away from the atoms for each shot, where a move changes nothing.
# Pointer positions are the window's own, as the window manager's frame puts the window elsewhere on the screen.
rest() {
  xdotool mousemove --window "$window" $((right - 4)) $((top + 4))
}
xdotool mousemove --window "$window" $((left + 10)) $((top + 10)) click 1
e2e_type_keys "$window" g
e2e_settled "$window" tool
for atom in "$h1x $h1y" "$c1x $c1y" "$c4x $c4y"; do
  read -r ax ay <<<"$atom"
  xdotool mousemove --window "$window" "$ax" "$ay" click 1
  sleep 0.6 # apart, so that two clicks are never one double click
done
rest
e2e_settled "$window" three
xdotool mousemove --window "$window" "$c2x" "$c2y"
alert="$(e2e_wait_window '^Invalid Selection$')"
e2e_ok_alert "$alert"
rest
e2e_settled "$window" refused
changed="$(e2e_differing "$E2E_WORK/three.png" "$E2E_WORK/refused.png")"
echo "after the alert: $changed pixels differ from the three atoms chosen"
[ "$changed" = 0 ] || e2e_fail "the refused atom stays marked, or the three chosen atoms are not as they were"
echo "PASS"
