# Documents named on the command line that cannot be opened: a folder with no document in it, a picture with no
# structure window for it to go behind, a truncated document, an empty one, one that cannot be read. Each is refused
# with a message that names it, shown alone (no empty window behind it), and the start ends once the message is
# answered: nothing it was asked to show opened.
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

# Starts with the one document, answers its message with Return and waits for the program to end.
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
  e2e_wait_exit 30 "the program kept running after the message about $(basename "$document")"
  [ "$E2E_EXIT_STATUS" != 0 ] || e2e_fail "the start with $(basename "$document") ended as a success"
  echo "$(basename "$document"): refused by name, the start ended"
}

refused "$E2E_WORK/Crystals.qndf" "Cannot Open Folder"
refused "$E2E_WORK/Backdrop.png" "No Structure Window"
refused "$E2E_WORK/Truncated.qndf" "File Map Error"
refused "$E2E_WORK/Empty.qndf" "Unsupported Format" "not recognised by Lumenic"
refused "$E2E_WORK/Socket.qndf" "Error Opening File" "could not be read"
