# Documents handed over while the About box is open are not left hidden: Rutile's About box open, a second start
# hands each document given over (one start each), Escape closes the box, and the window of the last of them is then
# the active one, above Rutile's and those of the others.
# Arguments: the build's bin folder, then the names of the examples to hand over.
LUMENIC_BIN="$1"
shift
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_hand_over.sh"

e2e_open_about_over_rutile
about="$ABOUT"

others=("$RUTILE")
for name in "$@"; do
  e2e_hand_over "examples/$name.qndf"
  others+=("$(e2e_wait_window "^$name\$")")
done
last="${others[-1]}"
unset 'others[-1]'
e2e_escape_dialog "$about" '^About Lumenic' "the About box stayed open after Escape"
e2e_wait_until 30 "${*: -1}, handed over last while the About box was open, was not brought in front once it closed" \
  e2e_in_front "$last" "${others[@]}"
# And it stays there: nothing that comes after the box's closing takes the front back.
e2e_holds 2 "${*: -1} lost the front after the About box closed" e2e_in_front "$last" "${others[@]}"
echo "${*: -1} is in front once the About box has closed"
