# The structure window's frame as a user handles it: Tab in the view shows or hides the palettes and leaves the keys
# with the view (an arrow key still turns the model); with the sidebar hidden, View > Site Browser brings the
# sidebar back showing the site browser alone; a window dragged with its top far above the screen comes back down
# when the move ends, and a window the user makes larger draws its model larger once the sizing ends.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
e2e_start_wm

e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_shot "$window" start
eval "$(xdotool getwindowgeometry --shell "$window")"

# Pixels in which two shots differ inside the model area (the middle of the left half).
changed() {
  convert "$E2E_WORK/$1.png" -gravity west -crop 40%x40%+40+0 +repage "$E2E_WORK/$1.crop.png"
  convert "$E2E_WORK/$2.png" -gravity west -crop 40%x40%+40+0 +repage "$E2E_WORK/$2.crop.png"
  e2e_differing "$E2E_WORK/$1.crop.png" "$E2E_WORK/$2.crop.png"
}
# Drawn pixels in a band of the sidebar starting at the height (a fraction) given.
sidebar() {
  e2e_field "$(e2e_stats "$E2E_WORK/$1.png" "$2" 0.7 0.28 0.25)" other
}

# Tab, then an arrow key: the view keeps the keys and turns the model.
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 2)) click 1
e2e_shot "$window" clicked
e2e_type_keys "$window" Tab Right Right Right
e2e_shot "$window" tabbed
turned="$(changed clicked tabbed)"
echo "Tab, then arrow keys: $turned pixels changed in the model"
[ "$turned" -ge 1000 ] || e2e_fail "after Tab the arrow keys no longer turn the model ($turned pixels changed)"

# Chooses the View menu's item that lies `downs` items below its first (Enter Full Screen, highlighted as it opens);
# the items' mnemonics are shared, so the arrow keys reach them.
view_item() {
  local downs="$1" count keys=()
  count="$(e2e_visible_windows)"
  e2e_type_keys "$window" alt+v
  e2e_wait_more_windows "$count"
  for _ in $(seq 1 "$downs"); do keys+=(Down); done
  xdotool key --delay 100 "${keys[@]}" Return
  e2e_wait_fewer_windows "$count"
}
# View > Hide Sidebar, then View > Site Browser: the sidebar is back with the site browser filling it.
view_item 4
e2e_shot "$window" hidden
view_item 1
e2e_shot "$window" browser
# The lower right shows the model's background while the sidebar is hidden, and the site browser's list (the notes
# stay hidden) once it is back.
right_background() {
  e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.8 0.55 0.15 0.3)" background
}
was="$(right_background hidden)"
now="$(right_background browser)"
upper="$(sidebar browser 0.15)"
echo "site browser alone: lower right $was -> $now, $upper pixels drawn where the site rows are"
[ "$was" != "$now" ] || e2e_fail "View > Site Browser did not bring the sidebar back (lower right stays $was)"
[ "$upper" -ge 200 ] || e2e_fail "the sidebar came back without the site browser ($upper pixels)"

# Dragged with its top 300 pixels above the screen: once the move ends the window's top is on the screen again.
xdotool windowmove --sync "$window" 100 -300 2>/dev/null || xdotool windowmove "$window" 100 -300
top=""
for _ in $(seq 1 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  top="$Y"
  [ "$top" -ge -40 ] && break
  sleep 0.2
done
echo "moved above the screen, the window's top came back to $top"
[ "$top" -ge -40 ] || e2e_fail "the window's top stayed above the screen at $top"

# Made larger by the user: the model is drawn larger once the sizing ends.
model_pixels() {
  e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.05 0.2 0.6 0.7)" other
}
e2e_shot "$window" small
before="$(model_pixels small)"
xdotool windowsize "$window" $((WIDTH * 3 / 2)) $((HEIGHT * 3 / 2))
e2e_shot "$window" large
after="$(model_pixels large)"
echo "sized larger: model pixels $before -> $after"
[ "$after" -gt $((before * 3 / 2)) ] || e2e_fail "the model was not drawn larger after the sizing ($before -> $after)"
