# Holding Space turns the model with the Rotate tool for as long as it is held, and says so to no other window;
# letting it go gives the user's own tool back as a choice of the user's, which every window's toolbar follows. Two
# windows side by side: the first one's tool goes to the second's toolbar; while Space holds the first one's Rotate
# tool, the user picks another tool in the second window; letting Space go in the first window brings its own tool
# back to the second window's toolbar as well.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
# A held key sends one press: repeated presses would reach whichever window has the focus meanwhile.
xset r off
e2e_start_two Rutile Quartz examples/Rutile.qndf examples/Quartz.qndf
first="$FIRST_WINDOW"
second="$SECOND_WINDOW"
xdotool windowsize --sync "$first" 780 600 windowmove --sync "$first" 0 0
xdotool windowsize --sync "$second" 780 600 windowmove --sync "$second" 810 0
# Pixels in which two shots of the second window differ along its top, where its menu bar and toolbar are.
toolbar_changed() { e2e_changed_in "$1" "$2" NorthWest 780x80+0+0; }

# The Bond Distance tool by its key in the first window; the second window's toolbar follows.
e2e_type_keys "$first" d
e2e_shot "$second" chosen
e2e_focus "$first"
xdotool keydown space
# The Bond Angle tool by its key in the second window, while Space is held in the first.
e2e_type_keys "$second" g
e2e_shot "$second" other
e2e_focus "$first"
xdotool keyup space
e2e_shot "$second" back
other="$(toolbar_changed chosen other)"
back="$(toolbar_changed chosen back)"
echo "second window's toolbar: $other pixels changed by its own tool, $back after Space was let go in the first"
[ "$other" -ge 20 ] || e2e_fail "the second window's tool did not show on its toolbar ($other pixels)"
[ "$back" -le 5 ] || e2e_fail "letting Space go did not give the first window's tool back to every toolbar ($back pixels)"
