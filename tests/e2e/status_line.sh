# Select All (Ctrl+A) puts the selection's summary in a callout at the foot of the model, and Return, which clears
# the selection, takes it away.
# Arguments: the build's bin folder, the window title, the document.
LUMENIC_BIN="$1"
TITLE="$2"
DOCUMENT="$3"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start "$DOCUMENT"
window="$(e2e_wait_window "^${TITLE}\$")"
e2e_shot "$window" plain
# A strip across the graphics column near its foot, below the model and right of the axes.
strip() { e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.2 0.82 0.35 0.04)" other; }
xdotool windowactivate --sync "$window" key ctrl+a
e2e_shot "$window" selected
xdotool windowactivate --sync "$window" key Return
e2e_shot "$window" cleared
plain="$(strip plain)"
selected="$(strip selected)"
cleared="$(strip cleared)"
echo "drawn at the foot of the model: $plain plain, $selected with all selected, $cleared after Return"
[ "$selected" -ge $((plain + 300)) ] || e2e_fail "no selection summary after Select All ($plain -> $selected pixels)"
[ "$cleared" -le $((plain + 10)) ] || e2e_fail "the summary stayed after Return ($cleared pixels, $plain before)"
