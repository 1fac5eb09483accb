# The site browser of a structure window lists the sites of the crystal it shows: started with a crystal file,
# the window's sidebar lists its element groups and sites (as the program traces what the browser shows) and
# draws them beside the model.
# Arguments: the build's bin folder, the window title expected, the rows expected, then the program's arguments.
LUMENIC_BIN="$1"
TITLE="$2"
ROWS="$3"
shift 3
source "$(dirname "$0")/e2e_lib.sh"

export LUMENIC_TRACE_SITES=1
e2e_start "$@"
window="$(e2e_wait_window "^${TITLE}\$")"
# The browser fills once the document is in the window; wait for a filled list.
shown=""
for _ in $(seq 1 100); do
  shown="$(sed -n 's/^lumenic: site browser (shown) \(..*\)$/\1/p' "$E2E_WORK/lumenic.log" | tail -1)"
  [ -n "$shown" ] && break
  sleep 0.2
done
[ -n "$shown" ] || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "the site browser was never filled"; }
[ "$shown" = "$ROWS" ] || e2e_fail "the site browser shows '$shown', expected '$ROWS'"
e2e_settled "$window" shot
# The sidebar takes the right of the window; its upper half holds the rows: swatches, symbols and check boxes.
line="$(e2e_stats "$E2E_WORK/shot.png" 0.7 0.15 0.28 0.25)"
echo "$line"
other="$(e2e_field "$line" other)"
colours="$(e2e_field "$line" colours)"
[ "$other" -ge 200 ] || e2e_fail "only $other pixels drawn where the site rows should be"
[ "$colours" -ge 8 ] || e2e_fail "only $colours colours where the site rows should be"
echo "the site browser of '$TITLE' lists: $shown"
