# A drag that a dialog interrupts ends: the button pressed in the picture and the pointer moved (the model turns),
# Ctrl+D opens Set View Direction while the button is still down, the button let go over the dialog and Escape closes
# it; pointer moves over the picture with no button held then turn nothing.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_focus "$window"
e2e_shot "$window" start
eval "$(xdotool getwindowgeometry --shell "$window")"
# In the left part of the picture, clear of the sidebar.
x=$((X + WIDTH * 30 / 100))
y=$((Y + HEIGHT * 50 / 100))
xdotool mousemove "$x" "$y"
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((x + step * 10)) "$y"
  sleep 0.1
done
xdotool key ctrl+d
dialog="$(e2e_wait_window '^Set View Direction$')"
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
xdotool mousemove $((DIALOG_X + DIALOG_WIDTH / 2)) $((DIALOG_Y + 10))
xdotool mouseup 1
e2e_escape_dialog "$dialog" '^Set View Direction$' "Set View Direction stayed open after Escape"
e2e_shot "$window" after_dialog
[ "$(e2e_changed_in start after_dialog center 50%x40%+0+0)" -ge 50 ] || e2e_fail "the drag before Ctrl+D did not turn the model"

# Plain pointer moves across the picture, no button held.
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x + step * 15)) $((y + step * 5))
  sleep 0.1
done
e2e_shot "$window" after_moves
changed="$(e2e_changed_in after_dialog after_moves center 50%x40%+0+0)"
[ "$changed" -lt 50 ] || e2e_fail "plain pointer moves after the dialog turned the model ($changed pixels changed)"
echo "the drag ended with the dialog: plain moves changed $changed pixels"
