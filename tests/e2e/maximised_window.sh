# A new structure window opens with its title bar on the screen, and maximised it shows the whole model: a double click on the title bar (the window manager's
# maximise) leaves the model inside the pane, with nothing of it at the pane's top or bottom edge.
# Arguments: the build's bin folder, the window title, the document.
LUMENIC_BIN="$1"
TITLE="$2"
DOCUMENT="$3"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start "$DOCUMENT"
window="$(e2e_wait_window "^${TITLE}\$")"
e2e_shot "$window" before
eval "$(xdotool getwindowgeometry --shell "$window")"
before_width=$WIDTH
# A new window opens with its title bar on the screen: its client area starts below the title bar.
top="$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')"
left="$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')"
[ "$top" -ge 12 ] || e2e_fail "the window's title bar is above the screen's edge (client area at y $top)"
# A double click on the title bar, just above the client area, maximises the window.
xdotool mousemove $((left + WIDTH / 3)) $((top - 8)) click --repeat 2 --delay 80 1
for _ in $(seq 1 50); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -gt $((before_width + 400)) ] && break
  sleep 0.2
done
[ "$WIDTH" -gt $((before_width + 400)) ] || e2e_fail "the window was not maximised (width $before_width -> $WIDTH)"
e2e_shot "$window" maximised
# Rows just inside the top and bottom edges of the model's picture (clear of the axes in the lower left) hold
# background only. The picture is found in the shot: the menu bar, toolbar and ruler above it take the height their
# fonts and icons need.
box="$(e2e_pane_box maximised)"
read -r _ pane_top _ pane_bottom <<<"$box"
read -r width height <<<"$(identify -format '%w %h' "$E2E_WORK/maximised.png")"
edge_rows() { e2e_field "$(e2e_stats_in maximised $((width * 15 / 100)) "$1" $((width / 2)) "$2")" other; }
top="$(edge_rows "$pane_top" $((height * 15 / 1000)))"
bottom="$(edge_rows $((pane_bottom + 1 - height / 100)) $((height / 100)))"
model="$(e2e_field "$(e2e_stats "$E2E_WORK/maximised.png" 0.05 0.1 0.6 0.8)" other)"
echo "maximised: picture from row $pane_top to $pane_bottom, model $model pixels, $top at the top edge, $bottom at the bottom edge"
[ "$model" -ge 5000 ] || e2e_fail "the maximised window shows no model ($model pixels)"
[ "$top" -eq 0 ] && [ "$bottom" -eq 0 ] || e2e_fail "the model is cut off at the pane's edges ($top top, $bottom bottom)"
