# An address typed into the notes is a link: a click on it hands it to the desktop's opener, here a stand-in that
# writes down what it was asked to open.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

mkdir -p "$E2E_WORK/bin"
cat >"$E2E_WORK/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >>"$E2E_WORK/opened"
OPENER
chmod +x "$E2E_WORK/bin/xdg-open"
export PATH="$E2E_WORK/bin:$PATH"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
xdotool windowsize --sync "$window" 800 600
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_shot "$window" start

# The notes: the lower part of the sidebar on the window's right. Whatever they held is replaced by the address.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 90)) $((HEIGHT - 70)) click 1
xdotool key ctrl+a
xdotool type --delay 60 "www.example.org/lumenic"
notes_changed() {
  e2e_grab "$window" "$E2E_WORK/typed.png"
  [ "$(e2e_changed_in start typed southeast 28%x45%+0+0)" -gt 0 ]
}
e2e_wait_until 30 "the text typed into the notes did not appear there" notes_changed
# Where the typed text is: the box of what changed in the notes' corner of the window; the address is its first
# line.
read -r iw ih <<<"$(identify -format '%w %h' "$E2E_WORK/start.png")"
convert "$E2E_WORK/start.png" "$E2E_WORK/typed.png" -compose difference -composite \
  -gravity southeast -crop 28%x45%+0+0 +repage "$E2E_WORK/notes.png"
read -r cw ch <<<"$(identify -format '%w %h' "$E2E_WORK/notes.png")"
box="$(convert "$E2E_WORK/notes.png" -threshold 0 -trim -format '%w %h %X %Y' info:)"
read -r bw bh bx by <<<"$box"
[ "$bw" -gt 20 ] || e2e_fail "no typed text found in the notes ($box)"
bx=$((iw - cw + ${bx#+}))
by=$((ih - ch + ${by#+}))
xdotool mousemove --window "$window" $((bx + 8)) $((by + 5)) click 1
# The program may open other pages of its own (its release notes on a first start): only the address counts.
opened() { grep -q "^http://www.example.org/lumenic\$" "$E2E_WORK/opened" 2>/dev/null; }
e2e_wait_until 30 "a click on the typed address did not open it" opened
echo "the typed address opened"
