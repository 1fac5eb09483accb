# The structure window's own controls, clicked as a user clicks them: the toolbar's Auto Rotate button turns the
# model until it is clicked again, a Vis box of the site browser hides a site and a second click shows it again,
# and after the Magnify tool Auto Scale (K) puts the model back as it was.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
xdotool windowsize --sync "$window" 640 480 2>/dev/null || true
e2e_shot "$window" start

# Places inside the window (client coordinates): the Auto Rotate and Magnify buttons on the toolbar and the O1
# row's Vis box in the site browser.
AUTO_ROTATE=(304 36)
VIS_O1=(586 128)
MAGNIFY=(96 36)
changed() { e2e_changed_in "$1" "$2" center 50%x40%+0+0; }

xdotool mousemove --window "$window" "${AUTO_ROTATE[@]}" click 1
e2e_changed_from "$window" spin1 start
e2e_changed_from "$window" spin2 spin1
spinning="$(changed spin1 spin2)"
echo "Auto Rotate button: $spinning pixels changed between two pictures"
[ "$spinning" -ge 1000 ] || e2e_fail "the Auto Rotate button does not turn the model ($spinning pixels changed)"
xdotool mousemove --window "$window" "${AUTO_ROTATE[@]}" click 1
e2e_shot "$window" still1
e2e_grab "$window" "$E2E_WORK/still2.png"
[ "$(changed still1 still2)" -eq 0 ] || e2e_fail "a second click on Auto Rotate does not stop the model"

xdotool mousemove --window "$window" "${VIS_O1[@]}" click 1
e2e_shot "$window" hidden
gone="$(changed still2 hidden)"
echo "Vis click: $gone pixels changed"
[ "$gone" -ge 300 ] || e2e_fail "a click on O1's Vis box hid nothing ($gone pixels changed)"
xdotool mousemove --window "$window" "${VIS_O1[@]}" click 1
e2e_shot "$window" back
left="$(changed still2 back)"
echo "second Vis click: $left pixels differ from before"
[ "$left" -le 50 ] || e2e_fail "a second click on O1's Vis box did not bring the site back ($left pixels differ)"

# The Magnify tool from the toolbar, two clicks left of the model's centre, then Auto Scale (K).
# Each click waits for the picture of the one before, so that the two clicks on the model never make a double click.
xdotool mousemove --window "$window" "${MAGNIFY[@]}" click 1
e2e_settled "$window" tool
xdotool mousemove --window "$window" 250 200 click 1
e2e_changed_from "$window" zoom1 tool
e2e_settled "$window" zoom1
xdotool mousemove --window "$window" 250 200 click 1
e2e_changed_from "$window" zoom2 zoom1
e2e_shot "$window" magnified
moved="$(changed back magnified)"
[ "$moved" -ge 1000 ] || e2e_fail "the Magnify tool changed nothing ($moved pixels)"
xdotool key --window "$window" k
e2e_shot "$window" fitted
after="$(changed back fitted)"
echo "Magnify: $moved pixels changed; Auto Scale after it: $after pixels differ from the fitted picture"
# The fit is measured afresh, so a pixel's edge may differ here and there, but the model is back in place.
[ $((after * 5)) -le "$moved" ] || e2e_fail "Auto Scale did not put the model back ($after pixels differ)"
