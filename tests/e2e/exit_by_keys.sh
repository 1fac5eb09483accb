# File > Exit from the keyboard, Alt+F then X, ends the program, though disabled items of the File menu share the
# X; a start right after it runs as an instance of its own, showing only what a start without a document shows,
# rather than handing its command line to the program that was to end.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_exit_by_menu "$window"

e2e_start
e2e_wait_window '^Welcome$' >/dev/null
[ "$(xdotool search --all --onlyvisible --pid "$LUMENIC_PID" --name '^Welcome$' 2>/dev/null | wc -l)" = 1 ] ||
  e2e_fail "the welcome window is not the second start's own"
[ -z "$(xdotool search --onlyvisible --name '^(Rutile|New Crystal)$' 2>/dev/null || true)" ] ||
  e2e_fail "windows of the first start or of a handed-over command line are shown"
echo "Alt+F, X ended the program, and the next start ran on its own"
