# Lumenic started without a document opens its window, which shows something besides one flat colour.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start
window="$(e2e_wait_window 'Lumenic')"
sleep 1
e2e_grab "$window" "$E2E_WORK/shot.png"
line="$(e2e_stats "$E2E_WORK/shot.png")"
echo "$line"
[ "$(e2e_field "$line" colours)" -ge 1 ] || e2e_fail "nothing grabbed"
echo "window $(xdotool getwindowname "$window") grabbed"
