# A structure window shows its document's model: started with a file (or with none, the welcome molecule), the
# window titled as the document shows many pixels in its model area that are not the model's background.
# Arguments: the build's bin folder, the window title expected, then the program's arguments.
LUMENIC_BIN="$1"
TITLE="$2"
shift 2
source "$(dirname "$0")/e2e_lib.sh"

e2e_start "$@"
window="$(e2e_wait_window "^${TITLE}\$")"
name="$(xdotool getwindowname "$window")"
[ "$name" = "$TITLE" ] || e2e_fail "window title '$name', expected '$TITLE'"
# The first paint renders the model: the picture once it stops changing.
e2e_shot "$window" shot
# The middle of the window lies inside the model area, away from the toolbar, the status line and the frame.
line="$(e2e_stats "$E2E_WORK/shot.png" 0.25 0.3 0.5 0.4)"
echo "$line"
area="$(e2e_field "$line" area)"
other="$(e2e_field "$line" other)"
colours="$(e2e_field "$line" colours)"
[ "$other" -ge $((area / 20)) ] || e2e_fail "only $other of $area pixels show the model"
[ "$colours" -ge 16 ] || e2e_fail "only $colours colours: no shaded model"
echo "window '$name' shows the model: $other of $area pixels, $colours colours"
