# View > Show Grid (Ctrl+Shift+G) draws grid lines behind the model, and a second Ctrl+Shift+G takes them away.
# Arguments: the build's bin folder, the window title, the document.
LUMENIC_BIN="$1"
TITLE="$2"
DOCUMENT="$3"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start "$DOCUMENT"
window="$(e2e_wait_window "^${TITLE}\$")"
e2e_shot "$window" plain
# A strip across the graphics column below its ruler, clear of the model in the middle of the pane.
strip() { e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.05 0.2 0.55 0.03)" other; }
xdotool windowactivate --sync "$window" key ctrl+shift+g
e2e_shot "$window" grid
xdotool windowactivate --sync "$window" key ctrl+shift+g
e2e_shot "$window" again
plain="$(strip plain)"
grid="$(strip grid)"
again="$(strip again)"
echo "drawn in the strip: $plain plain, $grid with the grid, $again after the second Ctrl+Shift+G"
[ "$grid" -ge $((plain + 50)) ] || e2e_fail "Show Grid drew no grid lines ($plain -> $grid pixels)"
[ "$again" -le $((plain + 10)) ] || e2e_fail "the grid stayed after Hide Grid ($again pixels, $plain before)"
