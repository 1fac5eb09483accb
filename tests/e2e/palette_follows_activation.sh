# A palette floats over our own windows only: when the user turns to another program the atom picker goes away
# with the application, and it comes back when the user turns to the structure window again.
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
e2e_type_keys "$window" m
e2e_wait_window '^Atom Picker$' >/dev/null

palette_shown() {
  xdotool search --onlyvisible --name '^Atom Picker$' >/dev/null 2>&1
}
palette_hidden() {
  ! palette_shown
}

# Another program's window, which the window manager activates as a user's click would.
xmessage -title 'Another Program' 'another program' >/dev/null 2>&1 &
OTHER_PID=$!
trap 'status=$?; kill "$OTHER_PID" 2>/dev/null || true; (exit "$status"); e2e_cleanup' EXIT
# Looked for again when a search breaks off with an X error (a window went away while it walked the tree).
other="$(e2e_wait_window '^Another Program$')"
xdotool windowactivate --sync "$other"
e2e_wait_until 30 "the atom picker stayed on screen over another program" palette_hidden

xdotool windowactivate --sync "$window"
e2e_wait_until 30 "the atom picker did not come back with the application" palette_shown
echo "the atom picker went away with the application and came back with it"
