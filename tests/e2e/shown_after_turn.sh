# Carbon hidden with its check box in the site browser, the molecule turned, and carbon shown again with the same
# check box: the carbons are drawn where the turned molecule has them, as a picture drawn afresh at that orientation
# shows them, and not where they stood before the turn.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Benzene.qnmf
window="$(e2e_wait_window '^Benzene$')"
xdotool windowsize "$window" 1600 1150
xdotool windowmove "$window" 0 0
e2e_shot "$window" start

# The middle (x y) of the carbon group's Vis check box on the screen: the topmost dark colour swatch in the sidebar
# is the carbon group's (a run of dark pixels wider than any letter, dot or check mark), and the first dark pixels
# right of it on its row are the tick in its Vis column. Nothing when there is no such box.
carbon_vis_box() {
  local from="$1"
  e2e_grab root "$E2E_WORK/root.png"
  # Only the sidebar's upper part is read, its pixels placed back where they are on the screen.
  e2e_pixels "$E2E_WORK/root.png" -crop "600x500+$from+0" +repage | awk -v from="$from" 'NR > 1 {
      split($1, p, "[,:]"); x = p[1] + from; y = p[2]
      gsub(/[()]/, "", $2); split($2, c, ",")
      if (c[1] < 60 && c[2] < 60 && c[3] < 60) dark[x, y] = 1
    }
    END {
      top = -1
      for (y = 0; y < 500 && top < 0; y++) {
        run = 0
        for (x = from; x < from + 600; x++) {
          run = ((x, y) in dark) ? run + 1 : 0
          if (run >= 20) { top = y; break }
        }
      }
      if (top < 0) exit
      # The swatch: its rows and its right edge.
      for (y = top; y < top + 25; y++) {
        run = 0
        for (x = from; x < from + 600; x++) {
          run = ((x, y) in dark) ? run + 1 : 0
          if (run >= 20) { rows++; sy += y; if (x > right) right = x }
        }
      }
      middle = int(sy / rows)
      left = -1
      for (x = right + 5; x < right + 120 && left < 0; x++)
        for (y = middle - 9; y <= middle + 9; y++) if ((x, y) in dark) { left = x; break }
      if (left < 0) exit
      for (x = left; x < left + 20; x++)
        for (y = middle - 9; y <= middle + 9; y++) if ((x, y) in dark) { n++; bx += x; by += y }
      printf "%d %d\n", bx / n, by / n
    }'
}
# Looked for until the window manager has placed the window and the browser is drawn there (at most 30 s).
box=""
box_found() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  box="$(carbon_vis_box $((X + WIDTH * 70 / 100)))"
  [ -n "$box" ]
}
e2e_wait_until 30 "no ticked Vis box beside the carbon swatch in the site browser" box_found
read -r box_x box_y <<<"$box"
echo "carbon's Vis box at $box_x,$box_y"

# The model's part of a shot: its picture, left of the sidebar and below the ruler, as the first shot shows it.
picture_box="$(e2e_pane_box start)"
read -r pane_left pane_top pane_right pane_bottom <<<"$picture_box"
model() {
  convert "$E2E_WORK/$1.png" -crop "$((pane_right - pane_left + 1))x$((pane_bottom - pane_top + 1))+$pane_left+$pane_top" \
    +repage "$E2E_WORK/$1.model.png"
}
# Pixels of carbon's near-black in the model's part of a shot.
carbon_pixels() {
  model "$1"
  e2e_pixels "$E2E_WORK/$1.model.png" | awk 'NR > 1 {
      gsub(/[()]/, "", $2); split($2, c, ","); if (c[1] < 60 && c[2] < 60 && c[3] < 60) n++
    } END { print n + 0 }'
}
# Pixels in which the model's parts of two shots differ by more than antialiasing does.
model_differing() {
  model "$1"
  model "$2"
  # compare's status tells differing pictures (1) from a failure (2); its count goes to the error output.
  local count status=0
  count="$(compare -metric AE -fuzz 5% "$E2E_WORK/$1.model.png" "$E2E_WORK/$2.model.png" null: 2>&1)" || status=$?
  [ "$status" -le 1 ] && [[ "$count" =~ ^[0-9]+$ ]] || e2e_fail "compare failed on '$1' and '$2': $count"
  echo "$count"
}
# Gives the model's pane the keys as a user does: a click on empty space in its upper left, which the rotate tool
# takes as a turn by nothing.
pane_keys() {
  xdotool mousemove $((X + WIDTH * 12 / 100)) $((Y + HEIGHT * 30 / 100)) click 1
  e2e_focus "$window"
}

xdotool mousemove "$box_x" "$box_y" click 1
e2e_changed_from "$window" hiding start
e2e_shot "$window" hidden
start_carbon="$(carbon_pixels start)"
hidden_carbon="$(carbon_pixels hidden)"
echo "carbon pixels: at the start $start_carbon, hidden $hidden_carbon"
[ "$hidden_carbon" -lt $((start_carbon / 10)) ] || e2e_fail "the Vis box did not hide carbon"

# A quarter turn about the upright axis, a degree a press of the rotate tool's arrow key: the ring seen edge on.
pane_keys
xdotool key --delay 20 --repeat 90 Right
e2e_shot "$window" turned
turn="$(model_differing hidden turned)"
echo "the turn changed $turn pixels"
[ "$turn" -ge 1000 ] || e2e_fail "the arrow key did not turn the model ($turn pixels changed)"

xdotool mousemove "$box_x" "$box_y" click 1
e2e_changed_from "$window" showing turned
e2e_shot "$window" shown
# The same orientation drawn afresh: a degree further and back.
pane_keys
xdotool key --delay 100 Right Left
e2e_shot "$window" fresh
fresh_carbon="$(carbon_pixels fresh)"
echo "carbon pixels: shown again $(carbon_pixels shown), drawn afresh $fresh_carbon"
[ "$fresh_carbon" -ge 1000 ] || e2e_fail "the Vis box did not show carbon again"
stale="$(model_differing shown fresh)"
echo "shown again and drawn afresh differ in $stale pixels"
[ "$stale" -le 50 ] || e2e_fail "carbon shown again after the turn is not where the turned model has it ($stale pixels differ)"
echo "carbon shown again after the turn is drawn where the turned molecule has it"
