# The program's private temporary folder and its hand-over socket go with it when the desktop ends it (SIGTERM), the
# user presses Ctrl+C (SIGINT) or Ctrl+\ (SIGQUIT) in its terminal, or the terminal closes (SIGHUP), and a folder
# that a run which was killed outright left behind is removed at the next start; a folder of a run still going is
# kept.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

export TMPDIR="$E2E_WORK/tmp"
mkdir -m 700 "$TMPDIR"
# Folders named for a process that has ended and for one that runs (this script).
bash -c 'exit 0' &
ended=$!
wait "$ended"
mkdir -m 700 "$TMPDIR/lumenic-$ended-aB3dE6" "$TMPDIR/lumenic-$$-aB3dE6"
touch "$TMPDIR/lumenic-$ended-aB3dE6/left-behind"

for signal in TERM INT HUP QUIT; do
  # Without a document the program finds its welcome example, which makes the folder.
  e2e_start
  e2e_wait_window '^Welcome$' >/dev/null
  own="$(ls -d "$TMPDIR"/lumenic-"$LUMENIC_PID"-* 2>/dev/null || true)"
  [ -n "$own" ] || e2e_fail "the program made no temporary folder of its own"
  [ ! -e "$TMPDIR/lumenic-$ended-aB3dE6" ] || e2e_fail "the folder of the ended run was not removed"
  [ -d "$TMPDIR/lumenic-$$-aB3dE6" ] || e2e_fail "the folder of a running process was removed"
  kill "-$signal" "$LUMENIC_PID"
  status=0
  wait "$LUMENIC_PID" || status=$?
  LUMENIC_PID=""
  [ "$status" = 0 ] || e2e_fail "SIG$signal ended the program with status $status"
  [ ! -e "$own" ] || e2e_fail "SIG$signal left the temporary folder $own"
  sockets="$(find "$XDG_RUNTIME_DIR" -type s 2>/dev/null || true)"
  [ -z "$sockets" ] || e2e_fail "SIG$signal left the hand-over socket $sockets"
  echo "SIG$signal: the program ended and took $own with it"
done

# SIGTERM while an alert of the start-up is open (a document that is not there) ends the program too, rather than
# only the alert, after which the start-up would go on into a window that runs on.
e2e_start "$E2E_WORK/NoSuchCrystal.qndf"
e2e_wait_window '^File Not Found$' >/dev/null
pid="$LUMENIC_PID"
kill -TERM "$pid"
e2e_wait_exit 30 "SIGTERM with an alert open left the program running"
[ "$E2E_EXIT_STATUS" = 0 ] || e2e_fail "SIGTERM with an alert open ended the program with status $E2E_EXIT_STATUS"
[ -z "$(ls -d "$TMPDIR"/lumenic-"$pid"-* 2>/dev/null || true)" ] ||
  e2e_fail "SIGTERM with an alert open left a temporary folder"
echo "SIGTERM with an alert open: the program ended"
