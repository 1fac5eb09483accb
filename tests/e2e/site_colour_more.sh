# "More Colours..." in the site browser's colours opens the colour dialog, which takes the user's keys: a colour
# typed into it and taken with OK recolours the site, and the dialog goes. Reached with clicks (a click on the swatch,
# then one on "More Colours..."), it opens as well, and Escape in it ends the colours.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_rutile_swatch
sx="$SWATCH_X" sy="$SWATCH_Y"

popup_shown() { [ -n "$(e2e_colour_popup_id)" ]; }
dialog_id() { xdotool search --all --onlyvisible --pid "$LUMENIC_PID" --name '^Select Color$' 2>/dev/null | head -1; }
dialog_shown() { [ -n "$(dialog_id)" ]; }
dialog_gone() { ! dialog_shown; }

# Pressed on the swatch and released on "More Colours...", the button under the grid across the popup's foot.
xdotool mousemove "$sx" "$sy" mousedown 1
e2e_wait_until 30 "the swatch opened no colours" popup_shown
eval "$(xdotool getwindowgeometry --shell "$(e2e_colour_popup_id)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 10))
xdotool mouseup 1
e2e_wait_until 30 "More Colours... opened no colour dialog" dialog_shown
dialog="$(dialog_id)"
# Pure green typed into the dialog's HTML field (Alt+H reaches it) and taken with Return, its OK.
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$dialog" ]; }
e2e_wait_until 30 "the colour dialog never had the keys" dialog_active
xdotool key --delay 100 alt+h ctrl+a
xdotool type --delay 100 '#00ff00'
xdotool key Return
e2e_wait_until 30 "the colour dialog stayed on the screen after OK" dialog_gone

xdotool mousemove 200 600
e2e_settled root root_after
read -r r g b <<<"$(e2e_mean_rgb "$E2E_WORK/root_after.png" "$sx" "$sy")"
echo "O1's swatch after OK: $r,$g,$b"
[ "$r" -lt 60 ] && [ "$g" -gt 200 ] && [ "$b" -lt 60 ] || e2e_fail "the site did not take the colour chosen in the dialog"
echo "the colour typed into the dialog recoloured the site and the dialog went with OK"

# A click on the swatch leaves the colours open; a click on "More Colours..." then opens the dialog.
popup_gone() { ! popup_shown; }
e2e_click_open_colours "$sx" "$sy" popup_unlit
popup="$POPUP"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 10))
e2e_wait_popup_lights "$popup" popup_unlit 4 $((HEIGHT - 20)) $((WIDTH - 8)) 16
xdotool click 1
e2e_wait_until 30 "a click on More Colours... opened no colour dialog" dialog_shown
dialog="$(dialog_id)"
e2e_wait_until 30 "the colour dialog never had the keys" dialog_active
xdotool key Escape
e2e_wait_until 30 "the colour dialog stayed on the screen after Escape" dialog_gone
e2e_wait_until 30 "the colours stayed after the colour dialog was cancelled" popup_gone
echo "clicked, the swatch left its colours open, and a click on More Colours... opened the colour dialog"
