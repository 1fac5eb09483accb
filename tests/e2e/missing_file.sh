# A file named on the command line that does not exist: the program says so, naming it, with no empty window
# behind the message, and stays running with the welcome window, so the user can open another file.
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
# The alert's own window goes away (destroyed or unmapped), and the program keeps running with what a start
# without a document shows.
alert_closed() {
  ! xwininfo -id "$alert" 2>/dev/null | grep -q 'Map State: IsViewable'
}
e2e_wait_until 30 "the alert stayed open after OK" alert_closed
welcome_shown() {
  [ -n "$(xdotool search --all --onlyvisible --pid "$LUMENIC_PID" --name '^Welcome$' 2>/dev/null || true)" ]
}
e2e_wait_until 30 "the program shows no welcome window after the message" welcome_shown
kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the program ended after the message"
echo "a missing file was reported by name and the program stays running"
