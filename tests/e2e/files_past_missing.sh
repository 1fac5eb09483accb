# A start that names a missing file before Quartz: the program says the first is missing, naming it, and once the
# message is answered Quartz opens in a window of its own; the program goes on with it.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

missing="$E2E_WORK/NoSuchCrystal.qndf"
export LUMENIC_TRACE_ALERTS=1
e2e_start_wm
e2e_start "$missing" examples/Quartz.qndf
alert="$(e2e_wait_window '^File Not Found$')"
grep -q "NoSuchCrystal.qndf" "$E2E_WORK/lumenic.log" || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the message does not name the file"; }
e2e_ok_alert "$alert"
e2e_wait_window '^Quartz$' >/dev/null
kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the program ended with Quartz open"
echo "a missing first file was reported and the file after it opened"
