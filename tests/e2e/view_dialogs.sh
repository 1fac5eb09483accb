# The view dialogs as a user meets them: Set View Direction... (View menu) opens under its own title, a lattice
# vector typed in and OK turn the picture, Set Scale... (its key, Ctrl+L) with a smaller scale makes the model
# smaller, and Cancel in either leaves the picture as it was.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"

# Grabs the window into NAME.png once the picture has stopped changing.
settled() {
  e2e_shot "$window" "$1"
}
# Pixels in which two settled pictures differ inside the model area.
changed() {
  e2e_changed_in "$1" "$2" center 50%x40%+0+0
}
model_pixels() {
  e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.2 0.25 0.6 0.5)" other
}
# Opens a View menu item by its mnemonic keys and waits for its dialog, titled like the pattern, to take the keys.
open_from_view_menu() {
  local pattern="$1" dialog
  shift
  local count
  count="$(e2e_visible_windows)"
  e2e_type_keys "$window" alt+v
  e2e_wait_more_windows "$count"
  xdotool key "$@"
  dialog="$(e2e_wait_window "$pattern")"
  e2e_focus "$dialog"
}

settled start

# Set View Direction... (its title is the dialog's string-table title), then Cancel: the picture stays.
open_from_view_menu '^Set View Direction$' v
xdotool key Escape
e2e_wait_gone '^Set View Direction$'
settled cancelled
[ "$(changed start cancelled)" -lt 50 ] || e2e_fail "Cancel in Set View Direction changed the picture"

# The lattice vector [1 0 0] and OK: the picture turns.
open_from_view_menu '^Set View Direction$' v

# Each field's text chosen whole before its value is typed over it.
xdotool key --delay 100 ctrl+a 1 Tab ctrl+a 0 Tab ctrl+a 0 Return
e2e_wait_gone '^Set View Direction$'
settled turned
turned="$(changed start turned)"
echo "viewing along [100]: $turned pixels differ"
[ "$turned" -ge 200 ] || e2e_fail "OK in Set View Direction did not turn the picture"

# Opens Set Scale... by its key and waits for its dialog to take the keys.
open_set_scale() {
  local dialog
  e2e_type_keys "$window" ctrl+l
  dialog="$(e2e_wait_window '^Set Plot Scale$')"
  e2e_focus "$dialog"
}

# Set Scale... with a smaller scale: the model takes fewer pixels.
open_set_scale

xdotool key --delay 100 ctrl+a 1 0 Return
e2e_wait_gone '^Set Plot Scale$'
settled smaller
before="$(model_pixels turned)"
after="$(model_pixels smaller)"
echo "model pixels at the old scale $before, at the smaller scale $after"
[ "$after" -lt "$before" ] || e2e_fail "a smaller scale did not make the model smaller"

# Set Scale... and Cancel: the picture stays.
open_set_scale

xdotool key --delay 100 ctrl+a 9 0 Escape
e2e_wait_gone '^Set Plot Scale$'
settled scale_cancelled
[ "$(changed smaller scale_cancelled)" -lt 50 ] || e2e_fail "Cancel in Set Plot Scale changed the picture"
echo "view direction and scale dialogs act on the picture; Cancel leaves it"
