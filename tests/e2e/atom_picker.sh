# Choosing the add-atom tool by its key opens the atom picker palette beside the structure window.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/Benzene.qnmf
window="$(e2e_wait_window '^Benzene$')"
eval "$(xdotool getwindowgeometry --shell "$window")"
# A click on empty space in the upper left of the picture gives the pane the keys; M chooses the add-atom tool.
xdotool mousemove $((X + WIDTH * 12 / 100)) $((Y + HEIGHT * 30 / 100)) click 1
xdotool key --window "$window" m
palette="$(e2e_wait_window '^Atom Picker$')"
e2e_grab "$palette" "$E2E_WORK/palette.png"
# Ten element buttons in two columns above the Sets button: far taller than one row.
[ "$(identify -format '%h' "$E2E_WORK/palette.png")" -gt 120 ] || e2e_fail "the element buttons are not laid out"
echo "atom picker shown"
