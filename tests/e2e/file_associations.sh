# Choosing the default document types as a user does: a registration run that asks shows the file association
# dialog; "Check All", a click that clears the first row's box (crystals, the list being sorted by file type) and OK
# make the program the default handler of molecule documents alone in the user's own desktop folders, and the run
# reports that and ends.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start -Register -HKCU "-DefTypes=?"
window="$(e2e_wait_window '^File Associations$')"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The list above the buttons, as a picture.
list_shot() {
  e2e_settled "$window" "$1"
  convert "$E2E_WORK/$1.png" -crop "${WIDTH}x$((HEIGHT - 50))+0+0" +repage "$E2E_WORK/$1.list.png"
}
# The box around what differs between two pictures of the list: "W H X Y", nothing when they are the same.
changed_box() {
  convert "$E2E_WORK/$1.list.png" "$E2E_WORK/$2.list.png" -compose difference -composite -threshold 0 \
    -format '%@' info: | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}
list_shot none_checked
# The buttons sit in the bottom row: "Check All" at the left, OK second from the right.
xdotool mousemove --sync $((X + 50)) $((Y + HEIGHT - 26)) click 1
list_shot all_checked
# What "Check All" changed is the two rows' check marks; the first row's box holds the top of that.
read -r box_w box_h box_x box_y <<<"$(changed_box none_checked all_checked)"
[ -n "$box_w" ] && [ "$box_h" -gt 10 ] || e2e_fail "Check All drew no checks in the list"
xdotool mousemove --sync $((X + box_x + box_w / 2)) $((Y + box_y + 2)) click 1
xdotool mousemove --sync $((X + WIDTH - 140)) $((Y + HEIGHT - 26)) click 1
status=0
wait "$LUMENIC_PID" || status=$?
LUMENIC_PID=""
[ "$status" -eq 0 ] || e2e_fail "the registration run ended with $status: $(cat "$E2E_WORK/lumenic.log")"
grep -q "document types registered in $XDG_DATA_HOME" "$E2E_WORK/lumenic.log" || e2e_fail "no report: $(cat "$E2E_WORK/lumenic.log")"
handler_of() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION xdg-mime query default "application/x-lumenic-$1"
}
[ "$(handler_of molecule)" = lumenic.desktop ] || e2e_fail "the default handler of molecule documents is '$(handler_of molecule)'"
list="$XDG_CONFIG_HOME/mimeapps.list"
if sed -n '/^\[Default Applications\]/,/^\[/p' "$list" | grep -q '^application/x-lumenic-crystal='; then
  e2e_fail "the program became the default handler of crystal documents though their box was cleared: $(cat "$list")"
fi
echo "PASS"
