# A window maximised by the user makes the next document open maximised too: Rutile's window maximised with a
# double click on its title bar, then Quartz handed over by a second start of the program opens in a window of its
# own that is maximised as well.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
first="$(e2e_wait_window '^Rutile$')"
eval "$(xdotool getwindowgeometry --shell "$first")"
before_width=$WIDTH
top="$(xwininfo -id "$first" | sed -n 's/.*Absolute upper-left Y: *//p')"
left="$(xwininfo -id "$first" | sed -n 's/.*Absolute upper-left X: *//p')"
xdotool mousemove $((left + WIDTH / 3)) $((top - 8)) click --repeat 2 --delay 80 1
screen_width="$(xdotool getdisplaygeometry | cut -d' ' -f1)"
maximised() {
  local window="$1" WIDTH
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^WIDTH=')"
  [ "$WIDTH" -gt $((screen_width - 40)) ]
}
e2e_wait_until 30 "the first window was not maximised (width $before_width)" maximised "$first"

# The second start hands the document to the running program and ends.
"$LUMENIC_BIN/lumenic" examples/Quartz.qndf >>"$E2E_WORK/second.log" 2>&1 &
second="$(e2e_wait_window '^Quartz$')"
[ "$second" != "$first" ] || e2e_fail "Quartz opened in Rutile's window"
e2e_wait_until 30 "the second window did not open maximised" maximised "$second"
eval "$(xdotool getwindowgeometry --shell "$second")"
echo "second window: ${WIDTH}x${HEIGHT} on a screen $screen_width wide"
