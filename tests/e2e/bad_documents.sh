# Documents named on the command line that cannot be opened: a folder with no document in it, a picture with no
# structure window for it to go behind, a truncated document, an empty one, one that cannot be read. Each is refused
# with a message that names it, shown alone (no empty window behind it), and the program stays with what a start
# without documents shows, not with a window that holds nothing.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"
export LUMENIC_TRACE_ALERTS=1

mkdir -p "$E2E_WORK/Crystals.qndf/empty"
convert -size 64x48 xc:'#3366cc' "$E2E_WORK/Backdrop.png"
head -c 850 examples/Rutile.qndf >"$E2E_WORK/Truncated.qndf"
: >"$E2E_WORK/Empty.qndf"
# A socket cannot be read as a file by anyone, the superuser included.
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die "$!\n"' "$E2E_WORK/Socket.qndf"

# Starts with the one document, answers its message with Return and waits for the welcome document's window.
refused() {
  local document="$1" title="$2" expected="${3:-}" alert
  e2e_start "$document"
  alert="$(e2e_wait_window "^${title}\$")"
  grep -q "$(basename "$document")" "$E2E_WORK/lumenic.log" \
    || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the message about $document does not name it"; }
  [ -z "$expected" ] || grep -q "$expected" "$E2E_WORK/lumenic.log" \
    || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the message about $document does not say '$expected'"; }
  for _ in $(seq 1 150); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$alert" ] && break
    sleep 0.2
  done
  # The message is all the program shows.
  local behind
  behind="$(xdotool search --onlyvisible --pid "$LUMENIC_PID" 2>/dev/null | grep -vx "$alert" \
    | while read -r w; do xdotool getwindowname "$w"; done || true)"
  [ -z "$behind" ] || e2e_fail "behind the message about $(basename "$document"): $behind"
  xdotool key Return
  e2e_wait_window '^Welcome' >/dev/null
  # No other window: the one that held nothing is gone, or never came.
  for _ in $(seq 1 25); do
    xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || break
    sleep 0.2
  done
  local windows
  windows="$(xdotool search --onlyvisible --pid "$LUMENIC_PID" 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done)"
  [ "$(echo "$windows" | grep -c .)" = 1 ] || e2e_fail "windows after $(basename "$document"): $windows"
  kill "$LUMENIC_PID"
  wait "$LUMENIC_PID" 2>/dev/null || true
  LUMENIC_PID=""
  echo "$(basename "$document"): refused by name, the welcome document shown"
}

refused "$E2E_WORK/Crystals.qndf" "Cannot Open Folder"
refused "$E2E_WORK/Backdrop.png" "No Structure Window"
refused "$E2E_WORK/Truncated.qndf" "File Map Error"
refused "$E2E_WORK/Empty.qndf" "Invalid Data" "no valid data"
refused "$E2E_WORK/Socket.qndf" "Error Opening File" "could not be read"
