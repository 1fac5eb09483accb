# Documents named on the command line that cannot be opened: a folder with no document in it, a picture with no
# structure window for it to go behind, a truncated document, an empty one, one that cannot be read. Each is refused
# with a message that names it, shown alone (no empty window behind it), and the start ends once the message is
# answered: nothing it was asked to show opened. A damaged document handed over to the running program shows no empty
# window behind its message either, from the hand-over until the message is answered, and leaves none after it.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"
source "$(dirname "$0")/e2e_hand_over.sh"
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

e2e_start_wm
e2e_start examples/Rutile.qndf
e2e_wait_window '^Rutile$' >/dev/null
head -c 300 examples/Quartz.qndf >"$E2E_WORK/Damaged.qndf"
# Looked for at every poll from the hand-over on: the empty window came up before the message did.
no_untitled() {
  local shown
  shown="$(xdotool search --onlyvisible --name '^Untitled$' 2>/dev/null || true)"
  [ -z "$shown" ] || e2e_fail "an empty window is shown while the damaged document is being refused"
}
damaged_alert_shown() {
  no_untitled
  xdotool search --onlyvisible --name '^File Map Error$' >/dev/null 2>&1
}
e2e_hand_over "$E2E_WORK/Damaged.qndf"
e2e_wait_until 30 "no message about the damaged document" damaged_alert_shown
alert="$(e2e_wait_window '^File Map Error$')"
alert_answered() {
  no_untitled
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$alert" ] || return 1
  xdotool key Return
}
e2e_wait_until 30 "the message about the damaged document never had the focus" alert_answered
e2e_wait_gone '^File Map Error$'
no_untitled
e2e_wait_window '^Rutile$' >/dev/null
echo "Damaged.qndf handed over: refused with no empty window, Rutile still open"
