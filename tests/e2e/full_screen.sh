# Full screen as a user meets it, under a window manager: View > Enter Full Screen makes the window fill the
# screen without its menu bar, Escape brings it back where it was with its menu bar, and Ctrl+F goes in and out;
# afterwards the model is drawn at the size it had before.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

WM_PID=""
command -v openbox >/dev/null || e2e_fail "openbox is not installed"
openbox >"$E2E_WORK/openbox.log" 2>&1 &
WM_PID=$!
trap 'kill "$WM_PID" 2>/dev/null || true; e2e_cleanup' EXIT

# Polls `condition` (a shell command) every 0.2 s for up to 30 s.
wait_until() {
  local what="$1" condition="$2" tries=0
  until eval "$condition"; do
    tries=$((tries + 1))
    [ $tries -lt 150 ] || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "$what"; }
    sleep 0.2
  done
}
geometry() {
  xdotool getwindowgeometry --shell "$window" | tr '\n' ' '
}
screen_w=1600
screen_h=1200
fills_screen() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -le 0 ] && [ "$Y" -le 0 ] && [ "$WIDTH" -ge $screen_w ] && [ "$HEIGHT" -ge $screen_h ]
}
# Whether Alt+V opens the View menu (a window more comes up within five seconds): only a shown menu bar does that.
menu_bar_answers() {
  local count tries=0
  count="$(e2e_visible_windows)"
  xdotool key alt+v
  while [ $tries -lt 25 ]; do
    if [ "$(e2e_visible_windows)" -gt "$count" ]; then
      xdotool key Escape
      e2e_wait_fewer_windows "$count"
      return 0
    fi
    tries=$((tries + 1))
    sleep 0.2
  done
  return 1
}

# Wait until openbox manages the window (it gets a frame) before looking.
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile')"
wait_until "the window manager never framed the window" \
  'xprop -id "$(xdotool search --onlyvisible --name "^Rutile" | head -1)" _NET_FRAME_EXTENTS 2>/dev/null | grep -q "="'
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
before="$(geometry)"
e2e_shot "$window" picture_before
import -window root "$E2E_WORK/before.png"
fills_screen && e2e_fail "the window fills the screen before full screen ($before)"
menu_bar_answers || e2e_fail "the menu bar does not open its View menu before full screen"

# View > Enter Full Screen, the menu's first item, highlighted as the menu opens from the keyboard.
count="$(e2e_visible_windows)"
xdotool key alt+v
e2e_wait_more_windows "$count"
xdotool key Return
wait_until "View > Enter Full Screen did not fill the screen ($(geometry))" fills_screen
import -window root "$E2E_WORK/during.png"
menu_bar_answers && e2e_fail "a menu bar answered Alt+V in full screen"

# Escape brings the window back as it was, with its menu bar.
xdotool key Escape
wait_until "Escape did not leave full screen ($(geometry))" '! fills_screen'
wait_until "the window did not come back where it was ($(geometry) instead of $before)" '[ "$(geometry)" = "$before" ]'
menu_bar_answers || e2e_fail "the menu bar is not back after Escape"
[ "$(e2e_differing "$E2E_WORK/before.png" "$E2E_WORK/during.png")" -gt 10000 ] \
  || e2e_fail "the screen looked the same in full screen"

# Ctrl+F enters and leaves as well: the command keeps its shortcut while the menu bar is hidden.
xdotool key ctrl+f
wait_until "Ctrl+F did not enter full screen" fills_screen
xdotool key ctrl+f
wait_until "Ctrl+F did not leave full screen" '[ "$(geometry)" = "$before" ]'
echo "full screen: entered by the menu and by Ctrl+F, left by Escape and by Ctrl+F"

# Back from three trips into full screen, the model is drawn at the scale it had before the first.
e2e_shot "$window" picture_after
differing="$(e2e_changed_in picture_before picture_after center 60%x60%+0+0)"
echo "after three trips into full screen: $differing pixels of the model differ from before"
[ "$differing" -le 50 ] || e2e_fail "the model's size changed with the trips into full screen ($differing pixels)"
