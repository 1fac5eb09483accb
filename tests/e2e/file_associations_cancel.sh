# Cancelling the file association dialog of a registration run registers the document types without making the
# program the default handler of any, and ends well; unregistering then leaves the user's desktop folders as
# they were before the registration.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

# The program's own settings folder is no part of the desktop's registration.
listing() {
  (cd "$E2E_WORK" && find data config -path config/lumenic -prune -o -print | sort)
}
before="$(listing)"
e2e_start -Register -HKCU "-DefTypes=?"
window="$(e2e_wait_window '^File Associations$')"
e2e_press_closing_key "$window" Escape
e2e_wait_exit 60 "the registration run still runs after Escape in its dialog"
[ "$E2E_EXIT_STATUS" -eq 0 ] \
  || e2e_fail "the cancelled registration run ended with $E2E_EXIT_STATUS: $(cat "$E2E_WORK/lumenic.log")"
grep -q "document types registered in $XDG_DATA_HOME" "$E2E_WORK/lumenic.log" || e2e_fail "no report: $(cat "$E2E_WORK/lumenic.log")"
grep -q '^MimeType=.*application/x-lumenic-crystal' "$XDG_DATA_HOME/applications/lumenic.desktop" \
  || e2e_fail "the types were not registered"
# The one action the entry offers is printing a document.
actions="$(grep '^Actions=' "$XDG_DATA_HOME/applications/lumenic.desktop")"
[ "$actions" = "Actions=Print;" ] || e2e_fail "the desktop entry offers other actions: $actions"
sed -n '/^\[Desktop Action Print\]/,/^\[/p' "$XDG_DATA_HOME/applications/lumenic.desktop" | grep -q '^Exec=.*-p.*%f' \
  || e2e_fail "the print action does not print: $(cat "$XDG_DATA_HOME/applications/lumenic.desktop")"
# Offered for both types, the default of neither (with no other handler installed the desktop may still pick it).
list="$XDG_CONFIG_HOME/mimeapps.list"
grep -q '^application/x-lumenic-crystal=lumenic.desktop;' "$list" || e2e_fail "the program is not offered: $(cat "$list")"
if sed -n '/^\[Default Applications\]/,/^\[/p' "$list" | grep -q 'lumenic.desktop'; then
  e2e_fail "cancelling made the program a default handler: $(cat "$list")"
fi

"$LUMENIC_BIN/lumenic" -Unregister -HKCU >"$E2E_WORK/unregister.log" 2>&1 \
  || e2e_fail "unregistering failed: $(cat "$E2E_WORK/unregister.log")"
after="$(listing)"
[ "$before" = "$after" ] || e2e_fail "unregistering left the folders changed: $(diff <(echo "$before") <(echo "$after"))"
echo "PASS"
