# Escape while a palette has the keys cancels what the window behind it is doing: with the Atom Picker in front
# and Benzene turning (Auto Rotate from the Transform menu), Escape typed into the palette stops the turning, and
# the palette stays open.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_atom_picker
e2e_settled "$WINDOW" still
# Auto Rotate is the Transform menu's first item.
e2e_menu "$WINDOW" t Return
e2e_changed_from "$WINDOW" spin1 still
e2e_changed_from "$WINDOW" spin2 spin1
echo "the model turns"

e2e_type_keys "$PALETTE" Escape
# Turning on, the picture would keep changing and never settle (the full-quality picture follows the last draft).
e2e_shot "$WINDOW" stopped1
e2e_grab "$WINDOW" "$E2E_WORK/stopped2.png"
[ "$(e2e_differing "$E2E_WORK/stopped1.png" "$E2E_WORK/stopped2.png")" -eq 0 ] ||
  e2e_fail "the model still turns after Escape in the palette"
xdotool search --onlyvisible --name '^Atom Picker$' >/dev/null 2>&1 || e2e_fail "Escape closed the palette"
echo "Escape in the palette stopped the turning and the palette stayed open"
