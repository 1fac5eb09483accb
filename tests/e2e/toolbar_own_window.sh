# With two structure windows open, the second window's toolbar Show Grid button draws the grid in that window and
# leaves the first window's picture as it was: a toolbar acts on the window it belongs to.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start_two Rutile Benzene examples/Rutile.qndf examples/Benzene.qnmf
first="$FIRST_WINDOW"
second="$SECOND_WINDOW"
# Side by side and apart, so that neither covers the other in a grab, and wide enough that the toolbar shows its
# Grid button rather than folding it into the overflow menu.
xdotool windowsize --sync "$first" 800 600 windowmove --sync "$first" 0 0
xdotool windowsize --sync "$second" 800 600 windowmove --sync "$second" 0 640
width="$(xdotool getwindowgeometry --shell "$second" | sed -n 's/^WIDTH=//p')"
[ "$width" -ge 800 ] || e2e_fail "the second window is $width pixels wide, too narrow for the Grid button"
e2e_shot "$first" first_before
e2e_shot "$second" second_before

# The Grid button: the fourth from the toolbar's right end (Ruler, Grid, Notes, Sidebar, Full Screen), whose
# buttons are right-aligned in rows of 40 pixels below the menu bar.
xdotool windowactivate --sync "$second" 2>/dev/null || true
xdotool mousemove --window "$second" $((width - 148)) 36 click 1
e2e_changed_from "$second" second_changed second_before
# Away from the toolbar, so that the hovered button's highlight is no part of the settled pictures.
xdotool mousemove --window "$second" 400 300
e2e_shot "$second" second_after
e2e_shot "$first" first_after

# A strip across the graphics column below its ruler, clear of the model in the middle of the pane.
strip() { e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.05 0.2 0.55 0.03)" other; }
plain="$(strip second_before)"
grid="$(strip second_after)"
first_changed="$(e2e_changed_in first_before first_after south 100%x85%+0+0)"
echo "second window's strip: $plain pixels drawn before, $grid after; first window: $first_changed pixels changed"
[ "$grid" -ge $((plain + 50)) ] || e2e_fail "the second window's Grid button drew no grid there ($plain -> $grid)"
[ "$first_changed" -eq 0 ] || e2e_fail "the second window's Grid button changed the first window ($first_changed pixels)"
