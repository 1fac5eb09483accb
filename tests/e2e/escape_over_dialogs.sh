# While something can be cancelled, Escape cancels it whichever window of the program has the keys: in full screen,
# Escape in File > Open or Set View Direction leaves full screen and the dialog stays, and the next Escape closes the
# dialog; with the Transform menu open while the model turns, Escape stops the model and the menu stays, and the next
# Escape closes the menu.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_focus "$window"
fills_screen() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  read -r sw sh <<<"$(xdotool getdisplaygeometry)"
  [ "$X" -le 0 ] && [ "$Y" -le 0 ] && [ "$WIDTH" -ge "$sw" ] && [ "$HEIGHT" -ge "$sh" ]
}
dialog_gone() {
  ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

e2e_type_keys "$window" ctrl+f
e2e_wait_until 30 "Ctrl+F did not enter full screen" fills_screen
for dialog in "Open:ctrl+o" "Set View Direction:ctrl+d"; do
  title="${dialog%%:*}"
  keys="${dialog#*:}"
  e2e_focus "$window"
  fills_screen || { e2e_type_keys "$window" ctrl+f; e2e_wait_until 30 "Ctrl+F did not enter full screen" fills_screen; }
  e2e_type_keys "$window" "$keys"
  shown="$(e2e_wait_window "^$title\$")"
  e2e_type_keys "$shown" Escape
  e2e_wait_until 30 "Escape in $title did not leave full screen" eval '! fills_screen'
  ! dialog_gone "$title" || e2e_fail "Escape in $title closed it as well"
  e2e_type_keys "$shown" Escape
  e2e_wait_until 30 "the second Escape did not close $title" dialog_gone "$title"
  echo "full screen: Escape in $title left full screen, and the next one closed $title"
done

# Auto Rotate from the Transform menu (its first item), then the menu open again while the model turns.
e2e_focus "$window"
e2e_settled "$window" still
e2e_menu "$window" t Return
e2e_changed_from "$window" spin1 still
count="$(e2e_visible_windows)"
e2e_type_keys "$window" alt+t
e2e_wait_more_windows "$count"
xdotool key Escape
e2e_shot "$window" stopped1
e2e_grab "$window" "$E2E_WORK/stopped2.png"
[ "$(e2e_differing "$E2E_WORK/stopped1.png" "$E2E_WORK/stopped2.png")" -eq 0 ] ||
  e2e_fail "the model still turns after Escape in the menu"
[ "$(e2e_visible_windows)" -gt "$count" ] || e2e_fail "Escape that stopped the model closed the menu as well"
echo "Escape in the Transform menu stopped the model and the menu stayed"
xdotool key Escape
e2e_wait_fewer_windows "$count"
echo "the next Escape closed the menu"
