# A document handed over by a second start while another window is in full screen opens with its toolbar, and keeps
# it once full screen has ended.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
fills_screen() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -ge 1600 ] && [ "$HEIGHT" -ge 1200 ]
}
windowed() { ! fills_screen; }
# Pixels of the toolbar's green buttons (Auto Rotate, Unit Cell, Labels...) in the top 100 rows of a shot.
toolbar_green() {
  e2e_pixels "$E2E_WORK/$1.png" -crop "x100+0+0" +repage | awk 'NR > 1 {
      gsub(/[()]/, "", $2); split($2, c, ","); if (c[2] > 150 && c[1] < 120 && c[3] < 120) n++
    } END { print n + 0 }'
}

# The toolbar as a window shows it without full screen: what the new window is held to.
e2e_settled "$window" rutile
[ "$(toolbar_green rutile)" -gt 100 ] || e2e_fail "no toolbar found in Rutile's window before full screen"
e2e_type_keys "$window" ctrl+f
e2e_wait_until 30 "Ctrl+F did not fill the screen" fills_screen
# A second start hands Calcite over to the running program and ends.
"$LUMENIC_BIN/lumenic" examples/Calcite.qndf >"$E2E_WORK/second.log" 2>&1 &
second=$!
calcite="$(e2e_wait_window '^Calcite$')"
e2e_wait_until 60 "the second start did not end after handing its document over" e2e_ended "$second"
wait "$second" || e2e_fail "the second start failed: $(cat "$E2E_WORK/second.log")"
e2e_type_keys "$window" Escape
e2e_wait_until 30 "Escape did not end full screen" windowed

e2e_focus "$calcite"
e2e_settled "$calcite" calcite
echo "toolbar pixels: Rutile before full screen $(toolbar_green rutile), Calcite after it $(toolbar_green calcite)"
[ "$(toolbar_green calcite)" -gt 100 ] || e2e_fail "Calcite, opened during full screen, shows no toolbar"
echo "the window opened during full screen has its toolbar after full screen ended"
