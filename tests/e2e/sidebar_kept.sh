# A sidebar the user hides from the View menu comes back as wide as it was, though meanwhile another window's sidebar
# was sized otherwise and the window itself was resized while the other was active: Rutile's sidebar made 60 pixels
# wider with its bar and hidden (Alt+V, S), Benzene's made 30 pixels wider with its own, Rutile widened by 20 pixels,
# then View > Show Sidebar (Alt+V, S) in Rutile brings Rutile's sidebar back at its own width.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start_two Benzene Rutile examples/Benzene.qnmf examples/Rutile.qndf
benzene="$FIRST_WINDOW"
rutile="$SECOND_WINDOW"
# Side by side, apart, so that neither covers the other's picture.
xdotool windowsize --sync "$rutile" 760 560 windowmove --sync "$rutile" 0 0
xdotool windowsize --sync "$benzene" 760 560 windowmove --sync "$benzene" 800 600

# The right edge of the picture in the shot NAME of WINDOW (window coordinates).
picture_right() {
  e2e_shot "$1" "$2"
  read -r _ _ right _ <<<"$(e2e_pane_box "$2")"
  echo "$right"
}

# Drags the bar right of WINDOW's picture (shot NAME first) by DX pixels, in steps as a hand does, and lets it go.
# The pointer goes by the window's own coordinates, which the window manager's frame does not shift.
drag_bar() {
  local window="$1" name="$2" dx="$3" top right bottom x y step
  e2e_focus "$window"
  e2e_shot "$window" "$name"
  read -r _ top right bottom <<<"$(e2e_pane_box "$name")"
  # The bar shows two pixels right of the picture; the pointer takes it half-way down the picture.
  x=$((right + 2))
  y=$(((top + bottom) / 2))
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove --window "$window" $((x + dx * step / 5)) "$y"
    sleep 0.1
  done
  xdotool mouseup 1
  xdotool mousemove --window "$window" 20 $((bottom - 20))
}

start="$(picture_right "$rutile" rutile_start)"
drag_bar "$rutile" rutile_before -60
wider="$(picture_right "$rutile" rutile_wider)"
echo "Rutile's picture ends at $start, at $wider once its sidebar is 60 pixels wider"
[ "$wider" -ge $((start - 62)) ] && [ "$wider" -le $((start - 58)) ] \
  || e2e_fail "Rutile's bar did not widen its sidebar by 60 pixels ($start -> $wider)"

e2e_menu "$rutile" v s
hidden="$(picture_right "$rutile" rutile_hidden)"
eval "$(xdotool getwindowgeometry --shell "$rutile")"
echo "View > Hide Sidebar: Rutile's picture ends at $hidden of $WIDTH"
[ "$hidden" -ge $((WIDTH - 10)) ] || e2e_fail "Hide Sidebar left the sidebar ($hidden of $WIDTH)"
# What the sidebar takes of the window's width: right of the picture.
sidebar=$((WIDTH - wider))

benzene_start="$(picture_right "$benzene" benzene_start)"
drag_bar "$benzene" benzene_before -30
benzene_wider="$(picture_right "$benzene" benzene_wider)"
echo "Benzene's picture ends at $benzene_start, at $benzene_wider once its sidebar is 30 pixels wider"
[ "$benzene_wider" -le $((benzene_start - 28)) ] || e2e_fail "Benzene's bar did not widen its sidebar"
# Resized while Benzene has the focus, as a window behind another is.
xdotool windowsize --sync "$rutile" 780 560
e2e_has_focus "$benzene" || e2e_fail "resizing Rutile took the focus from Benzene"

e2e_menu "$rutile" v s
back="$(picture_right "$rutile" rutile_back)"
eval "$(xdotool getwindowgeometry --shell "$rutile")"
echo "View > Show Sidebar: Rutile's picture ends at $back of $WIDTH"
[ $((WIDTH - back)) -eq "$sidebar" ] \
  || e2e_fail "Rutile's sidebar came back at another width ($sidebar -> $((WIDTH - back)) pixels right of the picture)"
echo "the sidebar came back as wide as it was"
