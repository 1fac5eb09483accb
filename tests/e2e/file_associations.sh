# Choosing the default document types as a user does: a registration run that asks shows the file association
# dialog, "Check All" and OK make the program the default handler of both document types in the user's own
# desktop folders, and the run reports that and ends.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start -Register -HKCU "-DefTypes=?"
window="$(e2e_wait_window '^File Associations$')"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The buttons sit in the bottom row: "Check All" at the left, OK second from the right.
xdotool mousemove --sync $((X + 50)) $((Y + HEIGHT - 26)) click 1
xdotool mousemove --sync $((X + WIDTH - 140)) $((Y + HEIGHT - 26)) click 1
status=0
wait "$LUMENIC_PID" || status=$?
LUMENIC_PID=""
[ "$status" -eq 0 ] || e2e_fail "the registration run ended with $status: $(cat "$E2E_WORK/lumenic.log")"
grep -q "document types registered in $XDG_DATA_HOME" "$E2E_WORK/lumenic.log" || e2e_fail "no report: $(cat "$E2E_WORK/lumenic.log")"
for type in crystal molecule; do
  handler="$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION xdg-mime query default "application/x-lumenic-$type")"
  [ "$handler" = lumenic.desktop ] || e2e_fail "the default handler of $type documents is '$handler'"
done
echo "PASS"
