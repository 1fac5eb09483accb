# The site browser's colours answer the arrow keys while the swatch is held: with nothing lit yet, the first Down
# lights "More Colours..." below the grid, so Return opens the colour dialog, and Escape in it leaves the site's
# colour as it was; opened again, a second Down walks on to the first colour, which Return takes.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_rutile_swatch
sx="$SWATCH_X" sy="$SWATCH_Y"

popup_shown() { [ -n "$(e2e_colour_popup_id)" ]; }
popup_gone() { ! popup_shown; }
dialog_id() { xdotool search --all --onlyvisible --pid "$LUMENIC_PID" --name '^Select Color$' 2>/dev/null | head -1; }
dialog_shown() { [ -n "$(dialog_id)" ]; }
dialog_gone() { ! dialog_shown; }
swatch_colour() {
  convert "$1" -crop "10x6+$((sx - 5))+$((sy - 3))" +repage -scale 1x1\! -depth 8 -format '%[pixel:p{0,0}]' info:-
}

xdotool mousemove "$sx" "$sy" mousedown 1
e2e_wait_until 30 "the swatch opened no colours" popup_shown
xdotool key --delay 200 Down Return
e2e_wait_until 30 "Down and Return opened no colour dialog: the first Down did not light More Colours..." dialog_shown
dialog="$(dialog_id)"
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$dialog" ]; }
e2e_wait_until 30 "the colour dialog never had the keys" dialog_active
xdotool key Escape
e2e_wait_until 30 "the colour dialog stayed on the screen after Escape" dialog_gone
xdotool mousemove 200 600 mouseup 1
e2e_wait_until 30 "the colours stayed after the colour dialog was cancelled" popup_gone
e2e_settled root root_cancelled
[ "$(swatch_colour "$E2E_WORK/root_before.png")" = "$(swatch_colour "$E2E_WORK/root_cancelled.png")" ] ||
  e2e_fail "O1's swatch changed colour though the colour dialog was cancelled"

xdotool mousemove "$sx" "$sy" mousedown 1
e2e_wait_until 30 "the swatch opened no colours a second time" popup_shown
xdotool key --delay 200 Down Down Return
e2e_wait_until 30 "the colours stayed after Return on a colour" popup_gone
dialog_gone || e2e_fail "Return on the first colour opened the colour dialog"
xdotool mousemove 200 600 mouseup 1
e2e_settled root root_after
[ "$(swatch_colour "$E2E_WORK/root_before.png")" != "$(swatch_colour "$E2E_WORK/root_after.png")" ] ||
  e2e_fail "O1's swatch kept its colour after Return on the first colour"
echo "the first Down lit More Colours..., the second the first colour, and Return took each"
