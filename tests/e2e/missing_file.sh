# A file named on the command line that does not exist: the program says so, naming it, and stays running with
# its window, so the user can open another file.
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
xdotool key Return
# The alert goes away and the program keeps running with its main window.
alert_closed() {
  ! xdotool search --onlyvisible --name '^File Not Found$' >/dev/null 2>&1
}
e2e_wait_until 30 "the alert stayed open after OK" alert_closed
kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the program ended after the message"
own_window() {
  [ -n "$(xdotool search --onlyvisible --pid "$LUMENIC_PID" 2>/dev/null | grep -vx "$alert" | head -1)" ]
}
e2e_wait_until 30 "no window of the program is left" own_window
kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the program ended after the message"
echo "a missing file was reported by name and the program stays running"
