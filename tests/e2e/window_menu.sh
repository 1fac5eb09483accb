# With two documents open, the Window menu lists both, and choosing the first from the list brings its window to
# the front.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"

e2e_start examples/Rutile.qndf examples/Quartz.qndf
rutile="$(e2e_wait_window '^Rutile$')"
quartz="$(e2e_wait_window '^Quartz$')"
[ "$rutile" != "$quartz" ] || e2e_fail "both documents share one window"

# From Quartz's window: Window, then the first listed window (mnemonic 1).
count="$(e2e_visible_windows)"
e2e_keys "$quartz" alt+w
e2e_wait_more_windows "$count"
xdotool key --delay 100 1
active=""
for _ in $(seq 1 100); do
  active="$(xdotool getactivewindow 2>/dev/null || true)"
  [ "$active" = "$rutile" ] && break
  sleep 0.2
done
[ "$active" = "$rutile" ] || e2e_fail "choosing the first listed window left window $active active, not Rutile's ($rutile)"
echo "Window menu: chose the first listed window, Rutile's window is active"
