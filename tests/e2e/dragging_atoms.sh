# Dragging atoms with the Arrow tool as a user does, after answering Discard to the symmetry question the first drag
# asks. "ellipsoids": RutileEllipsoids, every atom selected (Ctrl+A) and dragged twice: the ellipsoids keep their
# size, so the picture holds about as much of them as before. "wrap": RockSalt, a corner Na selected and dragged
# 30 pixels out of the cell: it comes back into the cell on the opposite side, still selected, with the bonds of its
# new place.
# Arguments: the build's bin folder, the case.
LUMENIC_BIN="$1"
case_name="$2"
source "$(dirname "$0")/e2e_lib.sh"

case "$case_name" in
ellipsoids) document=RutileEllipsoids ;;
wrap) document=RockSalt ;;
*) e2e_fail "unknown case '$case_name'" ;;
esac
e2e_start_large "examples/$document.qndf" "$document"
window="$WINDOW" left="$PANE_LEFT" top="$PANE_TOP" right="$PANE_RIGHT" bottom="$PANE_BOTTOM"
cx=$(((left + right) / 2))
cy=$(((top + bottom) / 2))
settled() {
  e2e_settled "$window" "$1"
}
# A drag with the button held over a few steps: FROM_X FROM_Y DX DY.
drag() {
  local x=$((X + $1)) y=$((Y + $2)) dx="$3" dy="$4" i
  xdotool mousemove "$x" "$y" mousedown 1
  for i in 1 2 3 4; do
    sleep 0.1
    xdotool mousemove $((x + dx * i / 4)) $((y + dy * i / 4))
  done
  xdotool mouseup 1
}
# The symmetry question, answered Discard (its right-hand button).
discard() {
  local question
  question="$(e2e_wait_window '^Discard Symmetry$')"
  eval "$(xdotool getwindowgeometry --shell "$question" | sed 's/^/Q/')"
  xdotool mousemove $((QX + QWIDTH * 86 / 100)) $((QY + QHEIGHT * 89 / 100)) click 1
  e2e_wait_until 30 "the question stayed open" e2e_ended_window "$question"
}
e2e_ended_window() {
  ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
# Pixels of the model's picture (the pane, its outer 20 pixels left out) in the shot NAME that pass the awk test.
count_in_pane() {
  e2e_count_colour "$1" $((left + 20)) $((top + 20)) $((right - left - 40)) $((bottom - top - 40)) "$2"
}
# The ring round a selected atom.
selection='r > 200 && g < 60 && b < 60'

# The Arrow tool (A), from a click on empty space that gives the pane the keys.
xdotool mousemove $((X + left + 10)) $((Y + top + 10)) click 1
e2e_type_keys "$window" a
settled tool

if [ "$case_name" = ellipsoids ]; then
  e2e_type_keys "$window" ctrl+a
  settled selected
  # The Ti at the middle of the cell.
  drag "$cx" "$cy" 20 0
  discard
  settled discarded
  drag "$cx" "$cy" 20 6
  sleep 0.6
  drag $((cx + 20)) $((cy + 6)) 20 6
  xdotool mousemove $((X + left + 10)) $((Y + top + 10))
  settled dragged
  model='(r < 235 || g < 235 || b < 235)'
  before="$(count_in_pane discarded "$model")"
  after="$(count_in_pane dragged "$model")"
  echo "model pixels: $before after the question, $after after two drags"
  [ "$before" -gt 500 ] || e2e_fail "no model in the picture"
  [ "$after" -gt 200 ] || e2e_fail "the model went from the picture"
  [ "$after" -lt $((before * 3 / 2)) ] || e2e_fail "the ellipsoids grew with the drags"
else
  # The Na at the cell's upper left corner: the olive ball nearest the pane's upper left.
  na='b < 40 && r > 60 && g > 60 && r - g < 20 && g - r < 20'
  read -r nx ny <<<"$(e2e_find_colour start "$na" "$left" "$top")"
  [ -n "${nx:-}" ] || e2e_fail "no Na found"
  xdotool mousemove $((X + nx)) $((Y + ny)) click 1
  sleep 0.6
  drag "$nx" "$ny" 0 4
  discard
  settled discarded
  [ "$(count_in_pane discarded "$selection")" -ge 100 ] || e2e_fail "the corner Na is not selected"
  # Outwards, away from the cell's middle.
  length=$(awk -v x=$((nx - cx)) -v y=$((ny - cy)) 'BEGIN { print sqrt(x * x + y * y) }')
  dx=$(awk -v x=$((nx - cx)) -v l="$length" 'BEGIN { printf "%d", 30 * x / l }')
  dy=$(awk -v y=$((ny - cy)) -v l="$length" 'BEGIN { printf "%d", 30 * y / l }')
  drag "$nx" "$ny" "$dx" "$dy"
  xdotool mousemove $((X + cx)) $((Y + bottom - 10))
  settled dragged
  selected="$(count_in_pane dragged "$selection")"
  echo "selection pixels after the drag: $selected"
  [ "$selected" -ge 100 ] || e2e_fail "the dragged Na is gone with its selection"
  # Not where the pointer left it: it came back into the cell, on its other side.
  near="$(e2e_count_colour dragged $((nx + dx - 60)) $((ny + dy - 60)) 120 120 "$selection")"
  [ "$near" -lt 20 ] || e2e_fail "the Na stayed outside the cell where the pointer left it"
  # Its bonds are those of its new place: none crosses the empty quarters of the cell's face between the place it
  # left and the middle, or between the middle and the opposite corner, which its old bonds would.
  for q in "$(((nx + cx) / 2)) $(((ny + cy) / 2))" "$(((3 * cx - nx) / 2)) $(((3 * cy - ny) / 2))"; do
    read -r qx qy <<<"$q"
    crossing="$(e2e_count_colour dragged $((qx - 10)) $((qy - 10)) 20 20 '(r < 235 || g < 235 || b < 235)')"
    echo "model pixels at $qx,$qy: $crossing"
    [ "$crossing" -lt 10 ] || e2e_fail "a bond runs across the cell from the Na's old place"
  done
fi
echo "PASS"
