# The toolbar's two menus act on the bar. In a window too narrow for the bar's last buttons the chevron at the bar's
# end drops a menu of them, and its Sidebar entry hides the sidebar as the button would. The right-click menu lists
# the bar's buttons as enabled entries, and unchecking Sidebar there takes that button off the bar and leaves the
# panes as they were.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

# The bar's buttons in the shot NAME, found by their icons: above the picture (whose top is given) the icons are
# the first rows with strong colours, since the menu bar, the captions and the chevron are drawn in greys. Prints
# the rows the icons take ("TOP BOTTOM"), then a line "LEFT RIGHT" for each icon, left to right.
bar_icons() {
  local name="$1" above="$2" width
  width="$(identify -format '%w' "$E2E_WORK/$name.png")"
  e2e_pixels "$E2E_WORK/$name.png" -crop "${width}x${above}+0+0" +repage | awk -v width="$width" '
    NR > 1 {
      split($1, p, "[,:]"); gsub(/[()]/, "", $2); split($2, c, ",")
      hi = c[1]; lo = c[1]
      for (i = 2; i <= 3; i++) { if (c[i] > hi) hi = c[i]; if (c[i] < lo) lo = c[i] }
      if (hi - lo > 60) { row[p[2]] = 1; strong[p[1], p[2]] = 1 }
    }
    END {
      for (top = 0; top < 10000 && !(top in row); top++);
      if (top == 10000) exit
      for (bottom = top; (bottom + 1) in row; bottom++);
      print top, bottom
      for (x = 0; x <= width; x++) {
        hit = 0
        for (y = top; y <= bottom && !hit; y++) if ((x, y) in strong) hit = 1
        if (hit && from == "") from = x
        if (!hit && from != "") { print from, x - 1; from = "" }
      }
    }'
}

# The middle column of the dark pixels in rows TOP to BOTTOM of the shot NAME right of column FROM: where the
# chevron's arrows are drawn; nothing when there are none.
dark_middle() {
  local name="$1" top="$2" bottom="$3" from="$4" width
  width="$(identify -format '%w' "$E2E_WORK/$name.png")"
  e2e_pixels "$E2E_WORK/$name.png" -crop "$((width - from))x$((bottom - top + 1))+$from+$top" +repage \
    | awk -v from="$from" 'NR > 1 {
        split($1, p, "[,:]"); gsub(/[()]/, "", $2); split($2, c, ",")
        if (c[1] < 100 && c[2] < 100 && c[3] < 100) { n++; sum += p[1] }
      }
      END { if (n) printf "%d\n", from + sum / n }'
}

# The pixels of a grab nearly black: the labels of enabled menu entries and their check marks (disabled ones are
# grey and show no check).
black_pixels() {
  e2e_pixels "$1" | awk 'NR > 1 { gsub(/[()]/, "", $2); split($2, c, ","); if (c[1] < 60 && c[2] < 60 && c[3] < 60) n++ }
    END { print n + 0 }'
}

# The program's window other than the structure window: the menu that is open.
open_menu() {
  xdotool search --onlyvisible --pid "$LUMENIC_PID" 2>/dev/null | grep -vx "$window" | head -1
}

e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"

# --- The chevron. Too narrow for the bar's last buttons: those that do not fit, Sidebar and Full Screen the last
# of them, wait behind the chevron in the bar's order.
xdotool windowsize --sync "$window" 640 480
e2e_shot "$window" narrow
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r _ top right _ <<<"$(e2e_pane_box narrow)"
echo "narrow window $WIDTH wide: the picture ends at $right"
[ "$right" -le $((WIDTH - 100)) ] || e2e_fail "no sidebar at the start (the picture ends at $right of $WIDTH)"
icons="$(bar_icons narrow "$top")"
[ -n "$icons" ] || e2e_fail "no toolbar buttons above the picture"
read -r icon_top icon_bottom <<<"$(echo "$icons" | head -1)"
last_icon_right="$(echo "$icons" | tail -1 | cut -d' ' -f2)"
chevron_x="$(dark_middle narrow "$icon_top" "$icon_bottom" $((last_icon_right + 1)))"
[ -n "$chevron_x" ] || e2e_fail "no chevron right of the last button ($last_icon_right) in a bar too narrow for all"
echo "the chevron is drawn at x $chevron_x, right of the last button shown (ending at $last_icon_right)"

count="$(e2e_visible_windows)"
xdotool mousemove --window "$window" "$chevron_x" $(((icon_top + icon_bottom) / 2)) click 1
e2e_wait_more_windows "$count"
# Off the bar, so that no tip of the chevron comes up to be taken for the menu; left of the menu, so that the
# pointer picks no entry of it.
xdotool mousemove --window "$window" 100 300
# With no entry picked, Up picks the last one (Full Screen), a second Up the one before it: Sidebar.
xdotool key --delay 100 Up Up Return
e2e_wait_fewer_windows "$count"
e2e_shot "$window" chosen
read -r _ _ right _ <<<"$(e2e_pane_box chosen)"
echo "after the chevron menu's Sidebar entry the picture ends at $right"
[ "$right" -ge $((WIDTH - 10)) ] || e2e_fail "the chevron menu's Sidebar entry left the sidebar shown ($right of $WIDTH)"

# --- The right-click menu. Wide enough for every button, so that each entry's button shows on the bar.
xdotool windowsize --sync "$window" 1400 600
e2e_shot "$window" wide
read -r before_left before_top before_right before_bottom <<<"$(e2e_pane_box wide)"
icons="$(bar_icons wide "$before_top")"
read -r icon_top icon_bottom <<<"$(echo "$icons" | head -1)"
before="$(($(echo "$icons" | wc -l) - 1))"
# The widest space between two buttons is one of the bar's stretching gaps, where no button takes the click.
gap_x="$(echo "$icons" | tail -n +2 | awk '
  NR > 1 && $1 - last > widest { widest = $1 - last; middle = int((last + $1) / 2) } { last = $2 }
  END { print middle }')"
echo "$before buttons on the bar; right-click at x $gap_x between two of them"

count="$(e2e_visible_windows)"
xdotool mousemove --window "$window" "$gap_x" $(((icon_top + icon_bottom) / 2)) click 3
e2e_wait_more_windows "$count"
menu="$(open_menu)"
[ -n "$menu" ] || e2e_fail "the right-click menu went before it was seen"
# Once drawn: a menu that has just been mapped may not have painted its entries yet.
e2e_settled "$menu" customise
black="$(black_pixels "$E2E_WORK/customise.png")"
echo "the right-click menu shows $black black pixels"
[ "$black" -ge 300 ] || e2e_fail "the right-click menu's entries are disabled: drawn grey, without check marks"
# The menu lists the bar's buttons in its order, Full Screen last and Sidebar before it.
xdotool key --delay 100 Up Up Return
e2e_wait_fewer_windows "$count"
xdotool mousemove --window "$window" 100 300
e2e_shot "$window" unchecked
read -r after_left after_top after_right after_bottom <<<"$(e2e_pane_box unchecked)"
after="$(($(bar_icons unchecked "$after_top" | wc -l) - 1))"
echo "after unchecking Sidebar: $after buttons on the bar"
[ "$after" -eq $((before - 1)) ] || e2e_fail "unchecking Sidebar left $after of the bar's $before buttons"
[ "$after_left $after_top $after_right $after_bottom" = "$before_left $before_top $before_right $before_bottom" ] \
  || e2e_fail "unchecking Sidebar moved the picture ($before_left $before_top $before_right $before_bottom ->" \
    "$after_left $after_top $after_right $after_bottom)"
echo "the chevron menu hid the sidebar; the right-click menu took the Sidebar button off the bar"
