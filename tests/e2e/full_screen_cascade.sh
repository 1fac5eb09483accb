# Documents handed over while a window is in full screen cascade as they do otherwise: Rutile in full screen
# (Ctrl+F), three more starts hand a document over each, Escape ends full screen, and the three windows stand each in
# a place of its own, on the screen.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_hand_over.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
fills_screen() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  [ "$WIDTH" -ge 1600 ] && [ "$HEIGHT" -ge 1200 ]
}
windowed() { ! fills_screen; }
e2e_type_keys "$window" ctrl+f
e2e_wait_until 30 "Ctrl+F did not fill the screen" fills_screen
windows=()
for title in Calcite Quartz RockSalt; do
  e2e_hand_over "examples/$title.qndf"
  windows+=("$(e2e_wait_window "^$title\$")")
done
e2e_type_keys "$window" Escape
e2e_wait_until 30 "Escape did not end full screen" windowed
# Read once the window manager has framed and placed every window: a window just shown may not stand where it will.
corners=""
for id in "${windows[@]}"; do
  corners="$corners$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }')
"
done
echo "windows opened in full screen (x y width height):"
printf '%s' "$corners"
[ "$(printf '%s' "$corners" | awk '{ print $1, $2 }' | sort -u | wc -l)" -eq 3 ] ||
  e2e_fail "windows opened during full screen share a place"
printf '%s' "$corners" | while read -r x y w h; do
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1600 ] && [ $((y + h)) -le 1200 ] ||
    e2e_fail "a window opened during full screen is off the screen: $x $y ${w}x$h"
done
echo "each window opened during full screen has a place of its own"
