# The window's keys work while the notes are being edited: text typed into the notes pane goes there, and Ctrl+Right
# then turns the model a quarter turn (Transform > Rotate Right) rather than moving the caret by a word.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
xdotool windowsize --sync "$window" 800 600
e2e_focus "$window"
e2e_shot "$window" start

# The notes: the lower part of the sidebar on the window's right, above the status line. The keys are typed once
# the click has given the notes the focus (their caret shows), not before the click has arrived.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 90)) $((HEIGHT - 70)) click 1
notes_focused() {
  e2e_grab "$window" "$E2E_WORK/caret.png"
  [ "$(e2e_changed_in start caret southeast 28%x45%+0+0)" -gt 0 ]
}
e2e_wait_until 30 "the click into the notes did not give them the focus" notes_focused
xdotool type --delay 100 "noted"
# The notes, in the lower part of the sidebar, show the typed text; the picture on the left stays as it was.
notes_changed() {
  e2e_grab "$window" "$E2E_WORK/typed.png"
  [ "$(e2e_changed_in start typed southeast 28%x45%+0+0)" -gt 0 ]
}
# The grab that saw the text is the picture to compare with: the notes' caret blinks, so the window as a whole never
# settles while they have the focus.
e2e_wait_until 30 "the text typed into the notes did not appear there" notes_changed
picture_before="$(e2e_changed_in start typed west 55%x70%+0+0)"
[ "$picture_before" -eq 0 ] || e2e_fail "typing into the notes changed the picture ($picture_before pixels)"

xdotool key ctrl+Right
turned=0
picture_turned() {
  e2e_grab "$window" "$E2E_WORK/turned.png"
  turned="$(e2e_changed_in typed turned west 55%x70%+0+0)"
  [ "$turned" -ge 500 ]
}
e2e_wait_until 30 "Ctrl+Right in the notes did not turn the model" picture_turned
echo "notes took the typed text; Ctrl+Right from the notes turned the model ($turned pixels changed)"
