# With two structure windows open, Ctrl+Right (Transform > Rotate Right) turns the model of the window the user
# works in, whichever was opened last, and leaves the other as it was.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start_two Quartz Calcite examples/Quartz.qndf examples/Calcite.qndf
quartz="$FIRST_WINDOW"
calcite="$SECOND_WINDOW"
# Side by side, so that each shows its whole picture.
xdotool windowsize --sync "$quartz" 700 560 windowmove --sync "$quartz" 0 0
xdotool windowsize --sync "$calcite" 700 560 windowmove --sync "$calcite" 780 0

for active in "$quartz" "$calcite"; do
  other="$([ "$active" = "$quartz" ] && echo "$calcite" || echo "$quartz")"
  e2e_focus "$active"
  e2e_shot "$active" "before_$active"
  e2e_shot "$other" "before_$other"
  e2e_type_keys "$active" ctrl+Right
  e2e_changed_from "$active" "after_$active" "before_$active"
  e2e_shot "$active" "after_$active"
  e2e_grab "$other" "$E2E_WORK/after_$other.png"
  turned="$(e2e_changed_in "before_$active" "after_$active" west 60%x60%+0+0)"
  untouched="$(e2e_changed_in "before_$other" "after_$other" west 60%x60%+0+0)"
  echo "Ctrl+Right in window $active: $turned pixels changed there, $untouched in the other window"
  [ "$turned" -ge 1000 ] || e2e_fail "Ctrl+Right did not turn the active window's model ($turned pixels)"
  [ "$untouched" -eq 0 ] || e2e_fail "Ctrl+Right changed the other window ($untouched pixels)"
done
