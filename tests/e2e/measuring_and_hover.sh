# Measuring and hovering as a user does, on rutile drawn in balls and sticks: the Bond Distance tool chosen by its
# key, a click on a Ti and then on an O draws the distance over the picture; the arrow tool resting on an atom
# brings the atom's information card.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"

settled() {
  e2e_settled "$window" "$1"
}
# Pixels in which two pictures differ in the left half of the window, where the model is drawn.
changed() {
  e2e_changed_in "$1" "$2" west 50%x80%+0+0
}
# The window's point (x y) nearest to its picture's middle whose colour passes the awk test on r, g, b (0-255).
find_colour() {
  local name="$1" test="$2"
  convert "$E2E_WORK/$name.png" -crop 50%x80%+0+0 +repage -depth 8 txt:- | awk -v cx=165 -v cy=215 '
    NR > 1 {
      split($1, p, "[,:]"); x = p[1]; y = p[2]
      gsub(/[()]/, "", $2); split($2, c, ","); r = c[1]; g = c[2]; b = c[3]
      if ('"$test"') { d = (x - cx) ^ 2 + (y - cy) ^ 2; if (best == "" || d < best) { best = d; bx = x; by = y } }
    }
    END { if (best != "") print bx, by }'
}

settled start
eval "$(xdotool getwindowgeometry --shell "$window")"
# Balls and sticks from the Model menu, so that every atom is a ball of its own.
e2e_menu "$window" m b
settled balls

# A Ti (light blue) and an O (red), each at the middle of its ball: the nearest such pixel to the middle of the
# picture.
read -r tx ty <<<"$(find_colour balls 'b > 150 && r < 130 && g > 120 && g < 200')"
read -r ox oy <<<"$(find_colour balls 'r > 180 && g < 40 && b < 40')"
[ -n "${tx:-}" ] && [ -n "${ox:-}" ] || e2e_fail "no Ti or O ball found in the picture"
echo "Ti at $tx,$ty; O at $ox,$oy"

# The Bond Distance tool by its key (D) from the pane, then a Ti and an O.
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130)) click 1
xdotool key --window "$window" d
settled tool
xdotool mousemove $((X + tx)) $((Y + ty)) click 1
xdotool mousemove $((X + ox)) $((Y + oy)) click 1
settled measured
measured="$(changed tool measured)"
echo "bond distance: $measured pixels changed"
[ "$measured" -ge 5000 ] || e2e_fail "the Bond Distance tool drew nothing ($measured pixels changed)"

# The arrow tool (A), away from the atoms, then resting on the Ti: at once a marker and the lengths of its bonds,
# and after the hover delay its card as well.
xdotool key --window "$window" a
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130))
settled idle
xdotool mousemove $((X + tx)) $((Y + ty))
marks=0
card=0
marked() {
  e2e_grab "$window" "$E2E_WORK/marks.png"
  marks="$(changed idle marks)"
  [ "$marks" -ge 200 ]
}
carded() {
  e2e_grab "$window" "$E2E_WORK/card.png"
  card="$(changed marks card)"
  [ "$card" -ge 1500 ]
}
e2e_wait_until 30 "nothing marked the hovered atom" marked
echo "hover marks: $marks pixels changed"
e2e_wait_until 30 "no information card over the hovered atom" carded
echo "card: $card pixels changed"
