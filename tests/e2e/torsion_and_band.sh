# The bond-angle tool's torsion and the arrow tool's rubber band on benzene, as a user meets them: with the Bond
# Angle tool (G), an H, its C and the next C clicked, the pointer on that C's H marks it and shows the torsion over
# the picture, and a click on it keeps them there; with the Arrow tool (A), a click on an atom selects it and a drag
# from empty space across the picture draws a band that selects every atom, although the press cleared the
# selection first.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

# Large, with room for the torsion's label between the atoms.
e2e_start_large examples/Benzene.qnmf Benzene
window="$WINDOW" left="$PANE_LEFT" top="$PANE_TOP" right="$PANE_RIGHT" bottom="$PANE_BOTTOM"
cx=$(((left + right) / 2))
cy=$(((top + bottom) / 2))

carbon='r < 40 && g < 40 && b < 40'
hydrogen='r > 150 && r - g > 40 && g > 90 && b > 90 && g - b < 15 && b - g < 15'
yellow='r > 200 && g > 200 && b < 100'
# A chain in the left half of the ring: the hydrogen and carbon at its left end, the carbon above them and that
# carbon's hydrogen, outwards from the ring's middle.
read -r h1x h1y <<<"$(e2e_find_colour start "$hydrogen" "$left" "$cy")"
read -r c1x c1y <<<"$(e2e_find_colour start "$carbon" "$left" "$cy")"
[ -n "${h1x:-}" ] && [ -n "${c1x:-}" ] || e2e_fail "no hydrogen or carbon found"
read -r c2x c2y <<<"$(e2e_find_colour start "$carbon" $(((c1x + cx) / 2)) $(((c1y + top) / 2)))"
[ -n "${c2x:-}" ] || e2e_fail "no second carbon found"
read -r h2x h2y <<<"$(e2e_find_colour start "$hydrogen" $((2 * c2x - cx)) $((2 * c2y - cy)))"
[ -n "${h2x:-}" ] || e2e_fail "no second hydrogen found"
[ "$c1x,$c1y" != "$c2x,$c2y" ] && [ "$h1x,$h1y" != "$h2x,$h2y" ] || e2e_fail "the chain's atoms are not four"
echo "H $h1x,$h1y  C $c1x,$c1y  C $c2x,$c2y  H $h2x,$h2y"

# Pixels of a box (X Y HALF-WIDTH HALF-HEIGHT) of the shot NAME whose colour passes the awk test on r, g, b.
count_in() {
  e2e_count_colour "$1" $(($2 - $4)) $(($3 - $5)) $((2 * $4)) $((2 * $5)) "$6"
}
# The torsion's label lies at the middle of the four atoms, over the white background between the two hydrogens.
lx=$(((h1x + c1x + c2x + h2x) / 4))
ly=$(((h1y + c1y + c2y + h2y) / 4))
ink='r < 90 && g < 90 && b < 90'

settled() {
  e2e_settled "$window" "$1"
}
xdotool mousemove $((X + left + 10)) $((Y + top + 10)) click 1
e2e_type_keys "$window" g
settled tool
for atom in "$h1x $h1y" "$c1x $c1y" "$c2x $c2y"; do
  read -r ax ay <<<"$atom"
  xdotool mousemove $((X + ax)) $((Y + ay)) click 1
  sleep 0.6 # apart, so that two clicks are never one double click
done
settled three
xdotool mousemove $((X + h2x)) $((Y + h2y))
settled pointed
xdotool click 1
settled clicked
for shot in pointed clicked; do
  marked="$(count_in "$shot" "$h2x" "$h2y" 20 20 "$yellow")"
  label="$(count_in "$shot" "$lx" "$ly" 60 14 "$ink")"
  before="$(count_in three "$lx" "$ly" 60 14 "$ink")"
  echo "$shot: fourth atom $marked marked pixels; $label dark pixels at the torsion's place ($before before)"
  [ "$marked" -ge 100 ] || e2e_fail "$shot: the fourth atom is not marked"
  [ "$label" -ge $((before + 40)) ] || e2e_fail "$shot: no torsion shown"
done

# The arrow tool; a click on a carbon selects it, then a band from the picture's corner to the opposite one. The band
# starts once the carbon shows selected, so that its press is what clears that selection.
e2e_type_keys "$window" a
xdotool mousemove $((X + c1x)) $((Y + c1y))
settled hovered
xdotool click 1
e2e_changed_from "$window" carbon_selected hovered
xdotool mousemove $((X + left + 4)) $((Y + top + 4)) mousedown 1
xdotool mousemove $((X + cx)) $((Y + cy))
xdotool mousemove $((X + right - 4)) $((Y + bottom - 4))
xdotool mouseup 1
# Away from the atoms, so that no hover marks come over the picture.
xdotool mousemove $((X + right - 4)) $((Y + top + 4))
settled band
selected_h1="$(count_in band "$h1x" "$h1y" 20 20 "$yellow")"
selected_h2="$(count_in band "$h2x" "$h2y" 20 20 "$yellow")"
echo "band: $selected_h1 and $selected_h2 selection pixels round the two hydrogens"
[ "$selected_h1" -ge 100 ] && [ "$selected_h2" -ge 100 ] || e2e_fail "the band selected nothing"
echo "PASS"
