# Alt+F4 in a palette is the window's close, not the palette's: with the atom picker active, Alt+F4 closes the
# structure window the picker works on, where the palette's own close box would only hide the picker.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_atom_picker
xdotool windowactivate --sync "$PALETTE"

window_gone() {
  ! xdotool search --onlyvisible --name '^Benzene$' >/dev/null 2>&1
}
e2e_alt_f4_until 30 "Alt+F4 in the atom picker did not close the structure window" window_gone
echo "Alt+F4 in the atom picker closed the structure window"
