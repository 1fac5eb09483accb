# Selecting atoms as a user does: the arrow tool chosen by its key, a rubber band dragged from empty space over
# part of the model draws the atoms inside as selected, and a click on empty space takes the selection away
# again, leaving the picture as it was.
# Arguments: the build's bin folder, the window title expected, then the program's arguments (none: the welcome
# molecule).
LUMENIC_BIN="$1"
TITLE="$2"
shift 2
source "$(dirname "$0")/e2e_lib.sh"

e2e_start "$@"
window="$(e2e_wait_window "^${TITLE}\$")"
e2e_shot "$window" opened
eval "$(xdotool getwindowgeometry --shell "$window")"
# Empty space in the upper left of the picture, away from the model in the middle.
ex=$((X + WIDTH * 12 / 100))
ey=$((Y + HEIGHT * 30 / 100))
# The band's far corner, below and right of the model.
bx=$((X + WIDTH * 55 / 100))
by=$((Y + HEIGHT * 75 / 100))

shot() {
  e2e_shot "$window" "$@"
}
# Pixels in which two shots differ inside the picture (the window without its menus and toolbar).
changed() {
  e2e_changed_in "$1" "$2" south 100%x70%+0+0
}

# A click on empty space gives the pane the keys (the rotate tool turns nothing without a drag); A selects the
# arrow tool.
xdotool mousemove "$ex" "$ey" click 1
# Choosing the tool shows its text over the picture until the selection changes: the picture to come back to is
# the one before.
shot start
e2e_type_keys "$window" a

# The band from empty space over the whole model in the middle of the picture.
xdotool mousemove "$ex" "$ey" mousedown 1
steps=10
for i in $(seq 1 $steps); do
  xdotool mousemove $((ex + (bx - ex) * i / steps)) $((ey + (by - ey) * i / steps))
  sleep 0.05
done
xdotool mouseup 1
shot selected
selected="$(changed start selected)"
echo "rubber band: $selected pixels changed"
[ "$selected" -ge 200 ] || e2e_fail "the rubber band left the picture as it was ($selected pixels changed)"

# A click on empty space clears the selection: the picture is the one before.
xdotool mousemove "$ex" "$ey" click 1
shot cleared
cleared="$(changed start cleared)"
echo "click on empty space: $cleared pixels differ from the start"
[ "$cleared" -lt 50 ] || e2e_fail "the selection did not go away ($cleared pixels differ from the start)"
