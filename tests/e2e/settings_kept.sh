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

# The ruler is the strip across the top of the graphics pane: what is drawn there, in pixels other than the
# background.
ruler_strip() { e2e_field "$(e2e_stats "$E2E_WORK/$1.png" 0.0 0.14 0.6 0.04)" other; }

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
