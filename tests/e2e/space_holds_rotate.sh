# Holding Space turns the model with the Rotate tool for as long as it is held; letting it go gives the user's own
# tool back as a choice of the user's, announced: the tool's hint comes back in the callout at the foot of the model,
# which the held Rotate tool had taken away.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
xdotool windowsize --sync "$window" 780 600 windowmove --sync "$window" 0 0
e2e_focus "$window"
e2e_shot "$window" plain
# A strip across the graphics column near its foot, below the model and right of the axes.
strip() { e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.2 0.82 0.35 0.04)" other; }

# The Bond Distance tool by its key: its hint shows.
e2e_type_keys "$window" d
e2e_shot "$window" hint
e2e_focus "$window"
xdotool keydown space
e2e_shot "$window" held
xdotool keyup space
e2e_shot "$window" back
plain="$(strip plain)"
hint="$(strip hint)"
held="$(strip held)"
back="$(strip back)"
echo "drawn at the foot of the model: $plain plain, $hint with the tool's hint, $held while Space is held, $back after"
[ "$hint" -ge $((plain + 300)) ] || e2e_fail "no hint after the tool's key ($plain -> $hint pixels)"
[ "$held" -le $((plain + 10)) ] || e2e_fail "the hint stayed while Space held the Rotate tool ($held pixels, $plain before)"
[ "$back" -ge $((plain + 300)) ] || e2e_fail "the tool given back was not announced: no hint ($back pixels, $plain before)"
