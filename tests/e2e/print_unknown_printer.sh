# A document printed from the command line on a printer the computer does not know: the program says so, naming
# the printer, leaves the document as it was, and ends once the user has read the message.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

document="$E2E_WORK/Rutile.qndf"
cp "$(dirname "$0")/../../examples/Rutile.qndf" "$document"
cp "$document" "$E2E_WORK/original.qndf"
export LUMENIC_TRACE_ALERTS=1
e2e_start_wm
e2e_start -pt "$document" "No Such Printer 7f3a"
alert="$(e2e_wait_window '^Unknown Printer$')"
grep -q "No Such Printer 7f3a" "$E2E_WORK/lumenic.log" || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the message does not name the printer"; }
# OK, as the user presses it, once the alert has the focus.
focused() {
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$alert" ]
}
e2e_wait_until 30 "the alert never had the focus" focused
xdotool key Return
e2e_wait_exit 30 "the program kept running after a print that could not be made"
[ "$E2E_EXIT_STATUS" -ne 0 ] || e2e_fail "a print that was not made ended the program as a success"
cmp -s "$document" "$E2E_WORK/original.qndf" || e2e_fail "the document changed"
echo "an unknown printer was reported by name and the program ended with the document unchanged"
