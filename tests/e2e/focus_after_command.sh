# After a command of the window's frame the keys are the view's again: with the site list in the sidebar clicked,
# Window > Tile Windows, then the Right arrow key turns the model a step (in the list it would turn nothing).
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_focus "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The sidebar's site list, below its top edge on the right of the window.
xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT * 35 / 100)) click 1
e2e_shot "$window" listed
# Pixels in which two shots differ inside the model area (the middle of the picture).
model_changed() {
  e2e_changed_in "$1" "$2" center 40%x40%+0+0
}
# In the list the key turns nothing: the list has the keys before the command.
e2e_type_keys "$window" Right
e2e_shot "$window" keyed_in_list
[ "$(model_changed listed keyed_in_list)" -eq 0 ] || e2e_fail "the site list did not have the keys after the click"

e2e_menu "$window" w t
e2e_shot "$window" tiled
e2e_type_keys "$window" Right
e2e_shot "$window" keyed_after_tile
moved="$(model_changed tiled keyed_after_tile)"
echo "after Tile Windows, Right changed $moved pixels of the model"
[ "$moved" -gt 50 ] || e2e_fail "after Tile Windows the keys did not reach the view"
