# A desktop scaled by 2, as a 3840 x 2160 screen at twice the size is (QT_SCALE_FACTOR=2): the model and the ruler
# are drawn at the screen's own pixels, as sharp as the menus' text, not at half of them and doubled; and a click
# on an atom, found where it shows on the screen, selects it.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
export QT_SCALE_FACTOR=2

# Neighbouring pixels that differ in a rectangle of a shot, as "WITHIN ACROSS": within the 2 x 2 blocks a picture
# drawn at half the resolution and doubled is made of (none in such a picture), and across the blocks' edges.
# The window's widgets lie at whole logical pixels, so the blocks start at even pixels of the shot.
# NAME LEFT TOP WIDTH HEIGHT
neighbours() {
  e2e_pixels "$E2E_WORK/$1.png" -crop "$4x$5+$2+$3" +repage | awk -v left="$2" -v top="$3" '
    NR > 1 { split($1, p, "[,:]"); c[p[1] + left, p[2] + top] = $2 }
    END {
      for (k in c) {
        split(k, p, SUBSEP); x = p[1]; y = p[2]
        if ((x + 1, y) in c && c[k] != c[x + 1, y]) { if (x % 2 == 0) within++; else across++ }
        if ((x, y + 1) in c && c[k] != c[x, y + 1]) { if (y % 2 == 0) within++; else across++ }
      }
      print within + 0, across + 0
    }'
}

# Fails unless a rectangle of a shot has the screen's pixels. WHAT NAME LEFT TOP WIDTH HEIGHT
expect_sharp() {
  local what="$1" within across
  shift
  read -r within across <<<"$(neighbours "$@")"
  echo "$what: $within neighbouring pixels differ within 2 x 2 blocks, $across across them"
  [ "$across" -gt 50 ] || e2e_fail "nothing drawn in $what to compare"
  [ $((within * 3)) -gt "$across" ] || e2e_fail "$what is drawn at half the screen's resolution and doubled"
}

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_shot "$window" start
read -r left top right bottom <<<"$(e2e_pane_box start)"
width=$((right - left + 1))
height=$((bottom - top + 1))
echo "the model's picture: ${width} x ${height} at ($left, $top) of the window"
[ "$width" -gt 200 ] && [ "$height" -gt 200 ] || e2e_fail "the model's picture is too small to look at"

# The middle of the model, and the lower rows of the ruler just above the picture, where its ticks are.
expect_sharp "the model" start $((left + width / 4)) $((top + height / 4)) $((width / 2)) $((height / 2))
expect_sharp "the ruler" start "$left" $((top - 14)) "$width" 12

# A click where an oxygen atom (red) shows selects it: in ball and stick (Model > Ball and Stick, whose key is B),
# with the arrow tool by its key once the pane has the keys from a click on empty space near the picture's corner.
e2e_menu "$window" m b
e2e_shot "$window" atoms
read -r ox oy <<<"$(e2e_find_colour atoms 'r > 170 && g < 80 && b < 80' $((left + width / 2)) $((top + height / 2)))"
[ -n "$ox" ] || e2e_fail "no oxygen atom found in the picture"
eval "$(xdotool getwindowgeometry --shell "$window")"
corner() {
  xdotool mousemove $((X + left + 6)) $((Y + top + 6)) "$@"
}
# The picture around the atom, where its selection marks show, in two shots.
around_atom() {
  e2e_changed_in "$1" "$2" northwest "80x80+$((ox - 40))+$((oy - 40))"
}
corner click 1
e2e_shot "$window" before
e2e_type_keys "$window" a
# The pointer leaves the atom after the click, taking the hover card along: what stays is the selection.
xdotool mousemove $((X + ox)) $((Y + oy)) click 1
corner
e2e_shot "$window" selected
changed="$(around_atom before selected)"
echo "a click on the oxygen atom at ($ox, $oy): $changed pixels around it changed"
[ "$changed" -ge 50 ] || e2e_fail "the click on the atom selected nothing"
corner click 1
e2e_shot "$window" cleared
cleared="$(around_atom before cleared)"
echo "a click on empty space: $cleared pixels around the atom differ from before the selection"
[ "$cleared" -lt 20 ] || e2e_fail "a click on empty space left the atom selected"
echo "the model and the ruler have the screen's pixels, and the atom under the click was picked"
