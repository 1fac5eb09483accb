# A click on the toolbar's View button drops its menu down; a second click on the button closes the menu, and the
# menu stays closed: the press that closed it does not press the button again.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
# At this size the toolbar shows every button of its layout; the View button is the first after the mouse tools,
# where the first expanding gap ends.
xdotool windowsize --sync "$window" 1000 700 windowmove --sync "$window" 0 0
xdotool windowactivate --sync "$window" 2>/dev/null || true
# Until its picture has settled: the window is ready for the clicks.
e2e_shot "$window" before
view_x=367
view_y=32

count="$(e2e_visible_windows)"
xdotool mousemove --window "$window" "$view_x" "$view_y" click 1
e2e_wait_more_windows "$count"
echo "the View button's menu dropped down"
# The second click waits until the screen with the menu has settled, well past the double-click time: two clicks
# at one spot closer than that are a double click, not the click that closes the menu.
e2e_settled root dropped

xdotool mousemove --window "$window" "$view_x" "$view_y" click 1
e2e_wait_fewer_windows "$count"
# Watched for a while: a press handed on to the button would open the menu again at once.
deadline=$(($(e2e_now_ms) + 3000))
while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
  [ "$(e2e_visible_windows)" -le "$count" ] || e2e_fail "the click that closed the View menu opened it again"
  sleep 0.1
done
echo "a second click on the View button closed its menu, which stayed closed"
