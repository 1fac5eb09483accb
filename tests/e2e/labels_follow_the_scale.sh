# Labels follow the scale alone: Quartz (its cell corners lettered O, A, B, C), Set Scale... (Ctrl+L) to 30, out to
# 1000, where the letters' size reaches its limit, and back to 30: the picture is the one the first 30 showed, the
# letters at their size.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Quartz.qndf
window="$(e2e_wait_window '^Quartz$')"

# Set Scale... by its key, the scale typed over the field's text, and Enter; waits for the dialog to close.
set_scale() {
  local dialog
  e2e_type_keys "$window" ctrl+l
  dialog="$(e2e_wait_window '^Set Plot Scale$')"
  e2e_focus "$dialog"
  xdotool key --delay 100 ctrl+a $(echo "$1" | sed 's/./& /g; s/\./period/g') Return
  e2e_wait_gone '^Set Plot Scale$'
}

set_scale 30
e2e_shot "$window" first
set_scale 1000
e2e_shot "$window" large
[ "$(e2e_differing "$E2E_WORK/first.png" "$E2E_WORK/large.png")" -gt 1000 ] || e2e_fail "the scale of 1000 did not show"
set_scale 30
e2e_shot "$window" back
differing="$(e2e_differing "$E2E_WORK/first.png" "$E2E_WORK/back.png")"
echo "back at the scale of 30: $differing pixels differ from the first picture at 30"
[ "$differing" -lt 20 ] || e2e_fail "the picture at 30 changed after the scale went to 1000 and back: the labels did not come back"
echo "the cell's letters come back at their size with the scale"
