# Escape goes to what has the keys: in full screen, Escape in File > Open or Set View Direction closes that dialog
# and the window stays in full screen, and the next Escape leaves full screen; with the Transform menu open while
# the model turns, Escape closes the menu and the model keeps turning, and the next Escape stops it.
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
  e2e_type_keys "$window" "$keys"
  shown="$(e2e_wait_window "^$title\$")"
  e2e_type_keys "$shown" Escape
  e2e_wait_until 30 "Escape did not close $title" dialog_gone "$title"
  e2e_focus "$window"
  fills_screen || e2e_fail "Escape in $title left full screen"
  echo "full screen: Escape closed $title and the window stayed in full screen"
done
e2e_type_keys "$window" Escape
e2e_wait_until 30 "Escape in the window did not leave full screen" eval '! fills_screen'

# Auto Rotate from the Transform menu (its first item), then the menu open again while the model turns.
e2e_settled "$window" still
e2e_menu "$window" t Return
e2e_changed_from "$window" spin1 still
count="$(e2e_visible_windows)"
e2e_type_keys "$window" alt+t
e2e_wait_more_windows "$count"
xdotool key Escape
e2e_wait_fewer_windows "$count"
e2e_grab "$window" "$E2E_WORK/after_menu.png"
e2e_changed_from "$window" turning after_menu
echo "Escape closed the Transform menu and the model kept turning"
e2e_type_keys "$window" Escape
e2e_shot "$window" stopped1
e2e_grab "$window" "$E2E_WORK/stopped2.png"
[ "$(e2e_differing "$E2E_WORK/stopped1.png" "$E2E_WORK/stopped2.png")" -eq 0 ] ||
  e2e_fail "the model still turns after Escape in the window"
