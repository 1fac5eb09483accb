# A print asked for while Lumenic runs: the second start hands it over and ends at once; the running instance
# prints the document (here on a printer the computer does not know, so it says so, naming the printer) rather
# than merely opening it, closes the window it opened for the print, and keeps running with its own window.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

cp "$(dirname "$0")/../../examples/Rutile.qndf" "$E2E_WORK/First.qndf"
document="$E2E_WORK/Printed.qndf"
cp "$(dirname "$0")/../../examples/Rutile.qndf" "$document"
export LUMENIC_TRACE_ALERTS=1
e2e_start_wm
e2e_start "$E2E_WORK/First.qndf"
e2e_wait_window '^First$' >/dev/null
status=0
timeout 60 "$LUMENIC_BIN/lumenic" -pt "$document" "No Such Printer 7f3a" >"$E2E_WORK/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$E2E_WORK/second.log" >&2; e2e_fail "the second start ended with $status"; }
alert="$(e2e_wait_window '^Unknown Printer$')"
grep -q "No Such Printer 7f3a" "$E2E_WORK/lumenic.log" ||
  { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the running instance's message does not name the printer"; }
grep -q "Printed.qndf" "$E2E_WORK/lumenic.log" ||
  { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the running instance's message does not name the document"; }
e2e_ok_alert "$alert"
printed_window_gone() {
  [ -z "$(xdotool search --all --onlyvisible --pid "$LUMENIC_PID" --name '^Printed$' 2>/dev/null || true)" ]
}
e2e_wait_until 30 "the window opened for the print stayed open" printed_window_gone
kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the running instance ended after the handed-over print"
[ -n "$(xdotool search --all --onlyvisible --pid "$LUMENIC_PID" --name '^First$' 2>/dev/null || true)" ] ||
  e2e_fail "the running instance's own window is gone"
echo "a print handed over was printed by the running instance, which named the unknown printer and kept running"
