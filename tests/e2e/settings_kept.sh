# Preferences live for one run: View > Hide Ruler, File > Exit, and a start with the same settings folder shows the
# window as the first start did, ruler and all. Neither start opens the release notes or anything else in the
# desktop's browser.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"

# The desktop's opener only notes what it was asked to open.
mkdir -p "$E2E_WORK/bin"
cat >"$E2E_WORK/bin/xdg-open" <<EOF2
#!/bin/sh
echo "\$*" >>"$E2E_WORK/opened.log"
EOF2
chmod +x "$E2E_WORK/bin/xdg-open"
export PATH="$E2E_WORK/bin:$PATH"
DOCUMENT="$PWD/examples/Rutile.qndf"

e2e_start "$DOCUMENT"
window="$(e2e_wait_window '^Rutile')"
# Settled for four seconds: longer than the two seconds after which due release notes would have been opened.
e2e_shot "$window" first
e2e_menu "$window" v r
e2e_shot "$window" hidden
# File > Exit: the menu's last item, reached by going up from its first (its x is shared with an export item).
count="$(e2e_visible_windows)"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+f
e2e_wait_more_windows "$count"
xdotool key Up Return 2>/dev/null || true # the window is gone before xdotool is done with it
e2e_wait_exit 30 "the program did not end after File > Exit"
[ "$(e2e_trace_count 'release notes')" = 0 ] || e2e_fail "the first start opened the release notes"
if [ -f "$XDG_CONFIG_HOME/lumenic/current-user.registry" ] \
  && grep -q '"ShowRulers"' "$XDG_CONFIG_HOME/lumenic/current-user.registry"; then
  e2e_fail "the settings file keeps the ruler setting: $(cat "$XDG_CONFIG_HOME/lumenic/current-user.registry")"
fi
mv "$E2E_WORK/lumenic.log" "$E2E_WORK/first-run.log"

e2e_start "$DOCUMENT"
window="$(e2e_wait_window '^Rutile')"
e2e_shot "$window" again
# The ruler is the strip across the top of the graphics pane, above the model's picture, which starts where the
# ruler did once it is hidden: what is drawn in that strip, in pixels other than its most common colour.
shown_box="$(e2e_pane_box first)"
hidden_box="$(e2e_pane_box hidden)"
read -r left shown_top right _ <<<"$shown_box"
read -r _ hidden_top _ _ <<<"$hidden_box"
echo "the model's picture starts at row $shown_top with the ruler, at row $hidden_top without it"
[ "$hidden_top" -lt "$shown_top" ] || e2e_fail "Hide Ruler took nothing away (the picture still starts at row $hidden_top)"
ruler_strip() {
  e2e_field "$(e2e_stats_in "$1" "$left" "$hidden_top" $((right - left + 1)) $((shown_top - hidden_top)))" other
}
first="$(ruler_strip first)"
hidden="$(ruler_strip hidden)"
again="$(ruler_strip again)"
echo "drawn in the ruler's strip: $first at the first start, $hidden with the ruler hidden, $again at the second start"
[ "$first" -gt $((hidden + 50)) ] || e2e_fail "Hide Ruler took nothing away ($first -> $hidden pixels)"
[ "$again" -ge $((first - 10)) ] || e2e_fail "the ruler hidden in the first run stayed hidden ($again pixels, $first at first)"
differing="$(e2e_differing "$E2E_WORK/first.png" "$E2E_WORK/again.png")"
[ "$differing" = 0 ] || e2e_fail "the second start's window differs from the first start's in $differing pixels"
[ "$(e2e_trace_count 'release notes')" = 0 ] || e2e_fail "the second start opened the release notes"
[ ! -f "$E2E_WORK/opened.log" ] || e2e_fail "the desktop was asked to open: $(cat "$E2E_WORK/opened.log")"
echo "the second start showed the window as the first did, and no start opened the browser"
