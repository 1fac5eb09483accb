# The bar between the model's picture and the sidebar dragged with the mouse: while the button is down only the
# bar's tracker moves, so the sidebar stays as it was when the pointer passes its minimum near the window's right
# edge; let go 60 pixels left of where it started, the bar makes the sidebar that much wider; dragged to the right
# edge and let go there, it hides the sidebar and the picture takes the window's width.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_shot "$window" start
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r _ top right bottom <<<"$(e2e_pane_box start)"
# The bar shows between the picture's border and the sidebar's, two pixels right of the picture; the pointer takes
# it half-way down the picture.
bar=$((right + 2))
y=$((Y + (top + bottom) / 2))
edge=$((X + WIDTH - 15))
echo "picture right edge at $right of $WIDTH"

# Moves the pointer in steps from x FROM to x TO (screen), as a hand does.
drag_to() {
  local from="$1" to="$2" step
  for step in 1 2 3 4 5; do
    xdotool mousemove $((from + (to - from) * step / 5)) "$y"
    sleep 0.1
  done
}

xdotool mousemove $((X + bar)) "$y" mousedown 1
drag_to $((X + bar)) "$edge"
e2e_shot "$window" dragging
read -r _ _ held _ <<<"$(e2e_pane_box dragging)"
echo "with the button down near the right edge the picture ends at $held"
[ "$held" -eq "$right" ] || e2e_fail "the panes changed while the button was down (picture's right edge $right -> $held)"
drag_to "$edge" $((X + bar - 60))
xdotool mouseup 1
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20))
e2e_shot "$window" wider
read -r _ _ now _ <<<"$(e2e_pane_box wider)"
echo "let go 60 pixels left: the picture ends at $now"
[ "$now" -ge $((right - 62)) ] && [ "$now" -le $((right - 58)) ] \
  || e2e_fail "the sidebar did not take the 60 pixels where the bar was let go (picture's right edge $right -> $now)"

xdotool mousemove $((X + now + 2)) "$y" mousedown 1
drag_to $((X + now + 2)) "$edge"
xdotool mouseup 1
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 20))
e2e_shot "$window" hidden
read -r _ _ wide _ <<<"$(e2e_pane_box hidden)"
echo "let go at the right edge: the picture ends at $wide"
[ "$wide" -ge $((WIDTH - 10)) ] || e2e_fail "the sidebar stayed when the bar was let go at the window's edge ($wide)"
echo "the bar sized the sidebar where it was let go"
