# File > Open with a name in a folder that does not exist: the dialog says so, naming the folder, and stays open
# for another name; nothing is opened.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

export LUMENIC_TRACE_ALERTS=1
e2e_open_file_dialog
xdotool type --delay 20 "$E2E_WORK/NoSuchFolder/Quartz.qndf"
xdotool key Return
alert="$(e2e_wait_window '^Folder Not Found$')"
grep -q "NoSuchFolder" "$E2E_WORK/lumenic.log" || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the message does not name the folder"; }
focused() {
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$alert" ]
}
e2e_wait_until 30 "the message never had the focus" focused
xdotool key Return
alert_gone() { ! xdotool search --onlyvisible --name '^Folder Not Found$' >/dev/null 2>&1; }
e2e_wait_until 30 "the message stayed after it was answered" alert_gone
# The dialog is still there for another name, and no document opened.
xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || e2e_fail "the Open dialog closed on a missing folder"
! xdotool search --onlyvisible --name '^Quartz$' >/dev/null 2>&1 || e2e_fail "a document opened from a missing folder"
echo "a name in a missing folder was refused in the Open dialog"
