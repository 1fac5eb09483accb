# A file named on the command line that does not exist: the program says so, naming it, with no empty window
# behind the message, and ends once the message is answered, since nothing it was asked to show opened.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

missing="$E2E_WORK/NoSuchCrystal.qndf"
export LUMENIC_TRACE_ALERTS=1
e2e_start_wm
e2e_start "$missing"
alert="$(e2e_wait_window '^File Not Found$')"
grep -q "NoSuchCrystal.qndf" "$E2E_WORK/lumenic.log" || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the message does not name the file"; }
# OK, as the user presses it, once the alert has the focus.
focused() {
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$alert" ]
}
e2e_wait_until 30 "the alert never had the focus" focused
behind="$(xdotool search --onlyvisible --pid "$LUMENIC_PID" 2>/dev/null | grep -vx "$alert" \
  | while read -r w; do xdotool getwindowname "$w"; done || true)"
[ -z "$behind" ] || e2e_fail "behind the message: $behind"
xdotool key Return
# The program ends with the message, as a failed start: no window of its own comes up after it.
e2e_wait_exit 30 "the program kept running after the message"
[ "$E2E_EXIT_STATUS" != 0 ] || e2e_fail "the start whose only file failed ended as a success"
echo "a missing file was reported by name and the start ended"
