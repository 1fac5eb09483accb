# Turning the model in a structure window as a user does: a drag across the model turns it, Ctrl and the wheel
# scale it, Auto Rotate from the menu keeps it turning, picture after picture, until Escape stops it, and the arrow
# keys turn it a step a press.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_shot "$window" start
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))

shot() {
  e2e_shot "$window" "$1"
}
# Pixels in which two shots differ inside the model area (the middle of the window).
changed() {
  convert "$E2E_WORK/$1.png" -gravity center -crop 50%x40%+0+0 +repage "$E2E_WORK/$1.crop.png"
  convert "$E2E_WORK/$2.png" -gravity center -crop 50%x40%+0+0 +repage "$E2E_WORK/$2.crop.png"
  e2e_differing "$E2E_WORK/$1.crop.png" "$E2E_WORK/$2.crop.png"
}
model_pixels() {
  e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.2 0.25 0.6 0.5)" other
}
drag() {
  local from="$1" to="$2" steps=12 i
  xdotool mousemove "$from" "$cy" mousedown 1
  for i in $(seq 1 $steps); do
    xdotool mousemove $((from + (to - from) * i / steps)) "$cy"
    sleep 0.05
  done
}

# A drag across a quarter of the window turns the model.
drag $((cx - WIDTH / 8)) $((cx + WIDTH / 8))
xdotool mouseup 1
shot turned
moved="$(changed start turned)"
echo "drag: $moved pixels changed"
[ "$moved" -ge 1000 ] || e2e_fail "the drag left the picture as it was ($moved pixels changed)"

# Ctrl and four notches of the wheel away from the user: the model grows by 1.05 per notch.
before="$(model_pixels turned)"
xdotool mousemove "$cx" "$cy" keydown ctrl click --repeat 4 --delay 100 4 keyup ctrl
shot scaled
after="$(model_pixels scaled)"
echo "wheel: model pixels $before -> $after"
[ "$after" -gt $((before * 105 / 100)) ] || e2e_fail "the wheel did not scale the model ($before -> $after)"

# Auto Rotate from the Transform menu keeps it turning: successive pictures differ.
# Auto Rotate is the menu's first item, highlighted as it opens (its mnemonic is shared with Rotate Up).
e2e_menu "$window" t Return
e2e_changed_from "$window" spin1 scaled
e2e_changed_from "$window" spin2 spin1
spinning="$(changed spin1 spin2)"
echo "spin: $spinning pixels changed between two pictures"
[ "$spinning" -ge 1000 ] || e2e_fail "the model does not keep turning ($spinning pixels changed)"

# Escape stops it.
xdotool key Escape
shot stopped1
e2e_grab "$window" "$E2E_WORK/stopped2.png"
still="$(changed stopped1 stopped2)"
echo "after Escape: $still pixels changed"
[ "$still" -eq 0 ] || e2e_fail "the model still turns after Escape ($still pixels changed)"

# With the rotate tool the arrow keys turn it by the key step.
xdotool key --delay 100 Right Right Right
shot keyed
keyed="$(changed stopped2 keyed)"
echo "arrow keys: $keyed pixels changed"
[ "$keyed" -ge 1000 ] || e2e_fail "the arrow keys left the picture as it was ($keyed pixels changed)"
