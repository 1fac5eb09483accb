# Runs an end-to-end script in an X server of its own: bash own_display.sh SCREEN SCRIPT ARGS...
#
# The server chooses its display itself (-displayfd): it claims the first display whose socket it can bind, which
# the kernel grants to one server only, so no other server started at the same moment (another suite, another
# program) can end up on the same display, and the script never meets a server that is not its own. A look at the
# lock files followed by a start on the number found leaves a gap in which another server takes that number.
# Once the server is up, its lock file warns programs that look only at lock files that the display is taken.
#
# -noreset: a server that resets when its last client leaves refuses a client that connects during the reset, so a
# probe (xprop, xdotool) that ends just as the window manager or the program starts made that start fail.
set -uo pipefail

screen="$1"
shift

work="$(mktemp -d)"
server_pid=""
script_pid=""
lock=""
finish() {
  local status=$?
  if [ -n "$script_pid" ]; then
    kill "$script_pid" 2>/dev/null
    wait "$script_pid" 2>/dev/null
  fi
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  [ -z "$lock" ] || rm -f "$lock"
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Only clients that know the cookie may use the display.
export XAUTHORITY="$work/Xauthority"
cookie="$(mcookie)"
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -noreset -auth "$XAUTHORITY" -nolisten tcp -screen 0 "$screen" 3>"$work/displayfd" \
  >"$work/xvfb.log" 2>&1 &
server_pid=$!
# The server writes its display number once it accepts clients; a server that ends first closes the pipe empty.
display=""
read -r display <"$work/displayfd" || true
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "FAIL: the X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
# The lock file in the form X servers write it; left alone when there is one already.
if (set -o noclobber; printf '%10d\n' "$server_pid" >"/tmp/.X$display-lock") 2>/dev/null; then
  lock="/tmp/.X$display-lock"
fi
# The script starts once a client of ours is admitted with the cookie: what it starts first then finds a display
# it may use.
admitted=""
for _ in $(seq 100); do
  if xdpyinfo >/dev/null 2>&1; then
    admitted=1
    break
  fi
  sleep 0.1
done
if [ -z "$admitted" ]; then
  echo "FAIL: the X server on $DISPLAY admitted no client with its cookie within 10 s:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

# In the background, so that a TERM (a test's time running out) reaches the trap while the script runs.
bash "$@" &
script_pid=$!
wait "$script_pid"
status=$?
script_pid=""
exit "$status"
