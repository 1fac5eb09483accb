# Help > Help Topics, or F1 in the structure window, opens the help viewer on the help folder's index page, and
# following a link of that page shows another page of the help folder in the same viewer.
# Arguments: the build's bin folder, the keys that open the viewer (as xdotool names them, space-separated), then
# the program's arguments.
LUMENIC_BIN="$1"
read -r -a OPEN_KEYS <<<"$2"
shift 2
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"

e2e_start "$@"
window="$(e2e_wait_window "^Rutile\$")"
# No viewer before the keys, so that the one found afterwards is theirs.
[ -z "$(xdotool search --onlyvisible --name '^Lumenic Help$' 2>/dev/null || true)" ] ||
  e2e_fail "a help viewer was open before ${OPEN_KEYS[*]}"
e2e_keys "$window" "${OPEN_KEYS[@]}"
viewer="$(e2e_wait_window "^Lumenic Help\$")"
[ "$viewer" != "$window" ] || e2e_fail "${OPEN_KEYS[*]} opened no window of its own"
# The viewer opens wholly on the screen, its title bar (the frame the window manager puts around it) included.
frame_top() {
  local extents
  extents="$(xprop -id "$viewer" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\), *[0-9]*$/\1/p')"
  [ -n "$extents" ] || return 1
  top=$(($(xwininfo -id "$viewer" | sed -n 's/.*Absolute upper-left Y: *//p') - extents))
}
e2e_wait_until 30 "the window manager gave the viewer no frame" frame_top
[ "$top" -ge 0 ] || e2e_fail "the viewer's title bar is above the screen (its frame's top at $top)"
index="$(e2e_wait_trace "help page")"
case "$index" in
  file://*"/Lumenic Help/index.html") ;;
  *) e2e_fail "${OPEN_KEYS[*]} opened the viewer on '$index', not the index page" ;;
esac
# The index page's first link, reached with Tab and followed with Return.
shown="$(e2e_trace_count "help page")"
e2e_keys "$viewer" Tab Return
page="$(e2e_wait_trace_after "help page" "$shown")"
case "$page" in
  file://*"/Lumenic Help/pages/"*.html) ;;
  *) e2e_fail "the link led to '$page', not a page of the help folder" ;;
esac
[ -f "$LUMENIC_BIN/Lumenic Help/${page##*/Lumenic Help/}" ] || e2e_fail "'$page' is not an installed page"
e2e_grab "$viewer" "$E2E_WORK/viewer.png"
line="$(e2e_stats "$E2E_WORK/viewer.png" 0.05 0.2 0.9 0.3)"
[ "$(e2e_field "$line" other)" -ge 100 ] || e2e_fail "the viewer shows no text: $line"
echo "help viewer from ${OPEN_KEYS[*]}: index $index, then $page"
