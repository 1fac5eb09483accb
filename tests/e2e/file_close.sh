# File > Close closes the window it was chosen in and leaves the other document's window and the program running.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"

e2e_start examples/Rutile.qndf examples/Quartz.qndf
rutile="$(e2e_wait_window '^Rutile$')"
quartz="$(e2e_wait_window '^Quartz$')"

count="$(e2e_visible_windows)"
e2e_keys "$quartz" alt+f
e2e_wait_more_windows "$count"
# "C" is also Copy Picture's mnemonic: it selects Close, the first item with it, and Return chooses it.
xdotool key --delay 100 c Return
gone=""
for _ in $(seq 1 100); do
  if ! xdotool search --onlyvisible --name '^Quartz$' >/dev/null 2>&1; then gone=1; break; fi
  sleep 0.2
done
[ -n "$gone" ] || e2e_fail "File > Close left Quartz's window open"
kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the program ended with the window"
xdotool search --onlyvisible --name '^Rutile$' >/dev/null 2>&1 || e2e_fail "Rutile's window closed too"
echo "File > Close closed Quartz's window; Rutile's window and the program stay"
