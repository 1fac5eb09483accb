# The measuring tools tell the user each next step in a callout at the foot of the model, as a new user tries them
# on rutile in balls and sticks: the Bond Angle tool (G) after its first, second and third atom, and the Distance
# tool (R) after its first point and while the pointer moves on.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_settled "$window" start
eval "$(xdotool getwindowgeometry --shell "$window")"
e2e_menu "$window" m b
e2e_shot "$window" plain

# A strip across the model's column near its foot, where the callout stands and no atom of the model is.
strip() { e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.2 0.82 0.35 0.04)" other; }
plain="$(strip plain)"
# Fails unless the shot NAME shows the callout.
expect_callout() {
  local name="$1" shown
  shown="$(strip "$name")"
  echo "$name: $shown pixels drawn in the strip ($plain with no callout)"
  [ "$shown" -ge $((plain + 300)) ] || e2e_fail "no step shown to the user after $name ($plain -> $shown pixels)"
}

# Three atoms near the middle of the picture: a Ti (light blue), and the two O (red) nearest to points beside it.
read -r tx ty <<<"$(e2e_find_colour plain 'b > 150 && r < 130 && g > 120 && g < 200')"
[ -n "${tx:-}" ] || e2e_fail "no Ti ball found in the picture"
read -r ax ay <<<"$(e2e_find_colour plain 'r > 180 && g < 40 && b < 40' $((tx - 60)) "$ty")"
read -r bx by <<<"$(e2e_find_colour plain 'r > 180 && g < 40 && b < 40' $((tx + 60)) "$ty")"
[ -n "${ax:-}" ] && [ -n "${bx:-}" ] && [ "$ax,$ay" != "$bx,$by" ] || e2e_fail "no two O balls found beside the Ti"
echo "O at $ax,$ay; Ti at $tx,$ty; O at $bx,$by"

# The Bond Angle tool by its key from the pane, then O, Ti, O.
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130)) click 1
e2e_type_keys "$window" g
xdotool mousemove $((X + ax)) $((Y + ay)) click 1
e2e_settled "$window" first_atom
expect_callout first_atom
xdotool mousemove $((X + tx)) $((Y + ty)) click 1
e2e_settled "$window" second_atom
expect_callout second_atom
xdotool mousemove $((X + bx)) $((Y + by)) click 1
e2e_settled "$window" third_atom
expect_callout third_atom

# The Distance tool by its key: a first point, then the pointer moved on with the button up.
e2e_type_keys "$window" r
xdotool mousemove $((X + tx)) $((Y + ty - 40)) click 1
e2e_settled "$window" first_point
expect_callout first_point
xdotool mousemove $((X + tx + 50)) $((Y + ty - 10))
e2e_settled "$window" moved
expect_callout moved
