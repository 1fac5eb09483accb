# In a second structure window, Bond Angle after Bond Distance measures a true angle at the atoms clicked: on rutile
# seen along c, the Bond Distance tool (D) measures a Ti and an O, then the Bond Angle tool (G) measures O-Ti-O with
# the O nearest the Ti and an O across from it at a right angle, which rutile's octahedron makes exactly 90 degrees.
# The measurement is read from the program's log lines (LUMENIC_TRACE_LOG).
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
export LUMENIC_TRACE_LOG=1

e2e_start_wm
e2e_start_two Benzene Rutile examples/Benzene.qnmf examples/Rutile.qndf
window="$SECOND_WINDOW"
xdotool windowsize --sync "$window" 900 700 windowmove --sync "$window" 0 0
e2e_focus "$window"
e2e_shot "$window" opened

# Balls and sticks from the Model menu, then the view along c from Set View Direction (Ctrl+D): each field's text
# chosen whole before the value is typed over it, as a user would.
e2e_menu "$window" m b
e2e_shot "$window" balls
e2e_type_keys "$window" ctrl+d
dialog="$(e2e_wait_window '^Set View Direction$')"
e2e_type_keys "$dialog" ctrl+a 0 Tab ctrl+a 0 Tab ctrl+a 1 Return
gone() { ! xdotool search --onlyvisible --name '^Set View Direction$' >/dev/null 2>&1; }
e2e_wait_until 30 "Set View Direction stayed open" gone
e2e_shot "$window" along_c

# The centres of the balls of one colour in the picture's left part (the sidebar is on the right): "x y" lines of
# the connected areas of at least 40 pixels whose colour passes the awk test on r, g, b (0-255).
centres() {
  local test="$1"
  convert "$E2E_WORK/along_c.png" -crop 70%x85%+0+60 +repage -depth 8 txt:- | awk '
    NR == 1 { split($5, size, ","); w = size[1] + 0; h = size[2] + 0 }
    NR > 1 {
      split($1, p, "[,:]"); gsub(/[()]/, "", $2); split($2, c, ","); r = c[1]; g = c[2]; b = c[3]
      on[p[1] "," p[2]] = ('"$test"') ? 1 : 0
    }
    END { print "P1"; print w, h; for (y = 0; y < h; y++) { line = ""; for (x = 0; x < w; x++) line = line on[x "," y] " "; print line } }' |
    convert pbm:- -define connected-components:verbose=true -connected-components 8 null: |
    awk 'NR > 1 && $NF == "gray(0)" && $4 >= 40 { split($3, c, ","); printf "%d %d\n", c[1], c[2] + 60 }'
}
ti_centres="$(centres 'b > 150 && r < 130 && g > 120 && g < 200')"
o_centres="$(centres 'r > 100 && g < 40 && b < 40')"
[ -n "$ti_centres" ] && [ -n "$o_centres" ] || e2e_fail "no Ti or O balls found in the picture"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The Ti nearest the middle of the picture, the O nearest that Ti, and the O whose direction from the Ti is the
# nearest to a right angle with the first one's among the O balls within twice the first one's distance.
read -r tx ty <<<"$(echo "$ti_centres" | awk -v cx=$((WIDTH * 35 / 100)) -v cy=$((HEIGHT / 2)) '
  { d = ($1 - cx) ^ 2 + ($2 - cy) ^ 2; if (best == "" || d < best) { best = d; x = $1; y = $2 } } END { print x, y }')"
read -r ax ay bx by <<<"$(echo "$o_centres" | awk -v tx="$tx" -v ty="$ty" '
  { n++; x[n] = $1 - tx; y[n] = $2 - ty; d[n] = sqrt(x[n] ^ 2 + y[n] ^ 2) }
  END {
    for (i = 1; i <= n; i++) if (a == "" || d[i] < d[a]) a = i
    for (i = 1; i <= n; i++) {
      if (i == a || d[i] > 2 * d[a]) continue
      c = (x[i] * x[a] + y[i] * y[a]) / (d[i] * d[a]); c = c < 0 ? -c : c
      if (b == "" || c < best) { best = c; b = i }
    }
    if (b != "") print x[a] + tx, y[a] + ty, x[b] + tx, y[b] + ty
  }')"
[ -n "${bx:-}" ] || e2e_fail "no second O found around the Ti at $tx,$ty"
echo "Ti at $tx,$ty; O at $ax,$ay and $bx,$by"

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
# Bond Distance by its key from the picture, a Ti and an O. The window has the keys since the dialog closed, its
# picture among them.
e2e_type_keys "$window" d
before="$(grep -c '^lumenic: log ' "$E2E_WORK/lumenic.log" || true)"
click "$tx" "$ty"
click "$ax" "$ay"
distance_logged() { [ "$(grep -c '^lumenic: log ' "$E2E_WORK/lumenic.log" || true)" -gt "$before" ]; }
e2e_wait_until 30 "the Bond Distance tool reported no distance" distance_logged

# Bond Angle by its key: O, Ti, the other O, and the other O again to end the measurement (a double click).
e2e_type_keys "$window" g
click "$ax" "$ay"
click "$tx" "$ty"
click "$bx" "$by"
click "$bx" "$by"
angle_logged() { grep -q '^lumenic: log .*bond angle = ' "$E2E_WORK/lumenic.log"; }
e2e_wait_until 30 "the Bond Angle tool reported no angle" angle_logged
line="$(grep '^lumenic: log .*bond angle = ' "$E2E_WORK/lumenic.log" | tail -1)"
echo "$line"
case "$line" in
  *"O1 -- Ti1 -- O1 bond angle = "*) ;;
  *) e2e_fail "the angle was not measured at the Ti between two O atoms: $line" ;;
esac
angle="$(echo "$line" | sed -n 's/.*bond angle = \([0-9.]*\).*/\1/p')"
awk -v a="$angle" 'BEGIN { exit !(a > 89.99 && a < 90.01) }' || e2e_fail "the O-Ti-O angle is $angle degrees, not 90"
