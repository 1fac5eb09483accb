# Atoms alike in their bonds get alike hover cards: on benzene, the arrow tool resting on the carbon at the right
# (on the positive side of the molecule's origin) and then on the one at the left (on the negative side) brings,
# with the card's details open, cards of the same height: neither lacks the line of the carbon's coordination.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_large examples/Benzene.qnmf Benzene

# The leftmost and the rightmost points well inside a black carbon ball, in the window: "LX LY RX RY".
read -r lx ly rx ry <<<"$(e2e_pixels "$E2E_WORK/start.png" \
  -crop "$((PANE_RIGHT - PANE_LEFT + 1))x$((PANE_BOTTOM - PANE_TOP + 1))+$PANE_LEFT+$PANE_TOP" +repage |
  awk -v left="$PANE_LEFT" -v top="$PANE_TOP" '
    NR > 1 {
      split($1, p, "[,:]"); gsub(/[()]/, "", $2); split($2, c, ",")
      if (c[1] < 40 && c[2] < 40 && c[3] < 40) black[p[1] "," p[2]] = 1
    }
    END {
      for (k in black) {
        split(k, p, ","); x = p[1]; y = p[2]
        if (!((x - 6) "," y in black && (x + 6) "," y in black && x "," (y - 6) in black && x "," (y + 6) in black))
          continue
        if (lx == "" || x < lx) { lx = x; ly = y }
        if (rx == "" || x > rx) { rx = x; ry = y }
      }
      if (lx != "" && rx - lx > 100) print lx + left, ly + top, rx + left, ry + top
    }')"
[ -n "${ry:-}" ] || e2e_fail "no two carbons found in the picture"
echo "carbons at $lx,$ly and $rx,$ry"

# The card is white on the picture's lighter grey, which only the highlights of balls and sticks reach, a few pixels
# a row. From the shot NAME, the rows below the atom at AX AY that the card spans: "COUNT FIRST" (FIRST in the
# window).
card_rows() {
  local name="$1" ax="$2" ay="$3"
  e2e_pixels "$E2E_WORK/$name.png" -crop 160x260+$((ax - 80))+$((ay + 10)) +repage | awk -v top=$((ay + 10)) '
    NR > 1 { split($1, p, "[,:]"); gsub(/[()]/, "", $2); if ($2 == "255,255,255") white[p[2]]++ }
    END {
      for (y in white) if (white[y] >= 30) { n++; y += 0; if (first == "" || y < first) first = y }
      print n + 0, first + top
    }'
}
rows=0
first=0
carded_at() {
  e2e_grab "$window" "$E2E_WORK/$1.png"
  read -r rows first <<<"$(card_rows "$1" "$2" "$3")"
  [ "$rows" -ge 20 ]
}
no_card_at() {
  e2e_grab "$window" "$E2E_WORK/away.png"
  read -r rows first <<<"$(card_rows away "$1" "$2")"
  [ "$rows" -lt 5 ]
}
window="$WINDOW"

# The arrow tool (A) from the pane, away from the atoms.
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130)) click 1
e2e_type_keys "$window" a
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130))
e2e_settled "$window" idle

# The right carbon's card; a click on it opens the details, which the cards after it keep.
xdotool mousemove $((X + rx)) $((Y + ry))
e2e_wait_until 30 "no card over the right carbon" carded_at right "$rx" "$ry"
closed=$rows
xdotool mousemove $((X + rx - 20)) $((Y + first + 4)) click 1
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130))
e2e_wait_until 30 "the card stayed after the pointer left the carbon" no_card_at "$rx" "$ry"
xdotool mousemove $((X + rx)) $((Y + ry))
opened() {
  carded_at right "$rx" "$ry" && [ "$rows" -gt $((closed + 30)) ]
}
e2e_wait_until 30 "a click on the card did not open its details" opened
e2e_settled "$window" right
read -r right _ <<<"$(card_rows right "$rx" "$ry")"

# Away, and on to the left carbon: its card is as high as the right one's.
xdotool mousemove $((X + 5)) $((Y + HEIGHT - 130))
e2e_wait_until 30 "the card stayed after the pointer left the carbon" no_card_at "$rx" "$ry"
xdotool mousemove $((X + lx)) $((Y + ly))
e2e_wait_until 30 "no card over the left carbon" carded_at left "$lx" "$ly"
e2e_settled "$window" left
read -r left _ <<<"$(card_rows left "$lx" "$ly")"
echo "card heights: right carbon $right rows (closed $closed), left carbon $left"
[ "$left" -eq "$right" ] || e2e_fail "the left carbon's card is $left rows high, the right one's $right"
