# Alt+F4 in a palette is the window's close, not the palette's: with the atom picker active, Alt+F4 closes the
# structure window the picker works on, where the palette's own close box would only hide the picker.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Benzene.qnmf
window="$(e2e_wait_window '^Benzene$')"
xdotool windowactivate --sync "$window" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$window")"
# A click on empty space in the upper left of the picture gives the pane the keys; M chooses the add-atom tool.
xdotool mousemove $((X + WIDTH * 12 / 100)) $((Y + HEIGHT * 30 / 100)) click 1
xdotool key --window "$window" m
palette="$(e2e_wait_window '^Atom Picker$')"
xdotool windowactivate --sync "$palette"

window_gone() {
  ! xdotool search --onlyvisible --name '^Benzene$' >/dev/null 2>&1
}
# Alt is held as a user's thumb holds it while F4 goes down and up; it is let go once the program has acted.
xdotool keydown alt
xdotool key F4
status=0
( e2e_wait_until 30 "Alt+F4 in the atom picker did not close the structure window" window_gone ) || status=$?
xdotool keyup alt
[ "$status" = 0 ] || exit "$status"
echo "Alt+F4 in the atom picker closed the structure window"
