# A document handed over while the About box is open is not left hidden: Rutile's About box open, a second start
# hands Quartz over, Escape closes the box, and Quartz's window is then the active one, above Rutile's.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_hand_over.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
rutile="$(e2e_wait_window '^Rutile$')"
e2e_type_keys "$rutile" alt+h a
about="$(e2e_wait_window '^About Lumenic')"
e2e_focus "$about"

e2e_hand_over examples/Quartz.qndf
quartz="$(e2e_wait_window '^Quartz$')"
e2e_escape_dialog "$about" '^About Lumenic' "the About box stayed open after Escape"
e2e_wait_until 30 "Quartz, handed over while the About box was open, was not brought in front once it closed" \
  e2e_in_front "$quartz" "$rutile"
# And it stays there: nothing that comes after the box's closing takes the front back.
e2e_holds 2 "Quartz lost the front after the About box closed" e2e_in_front "$quartz" "$rutile"
echo "Quartz is in front once the About box has closed"
