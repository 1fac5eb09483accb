# A run leaves nothing behind once File > Exit has ended it: the Open dialog used (Ctrl+O, a folder typed in, Escape)
# and the help window shown (F1), Alt+F then X in the structure window ends the program; Qt's dialog settings file is not in the
# configuration folder, so the next run's Open dialog remembers nothing, and the runtime folder is empty: no lock
# file and no record of the help page.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_open_dialog_in_examples "$window"
e2e_escape_dialog "$OPEN_DIALOG" '^Open$' "the Open dialog stayed open after Escape"

e2e_type_keys "$window" F1
e2e_wait_window '^Lumenic Help$' >/dev/null

e2e_exit_by_menu "$window"

left_config="$(find "$XDG_CONFIG_HOME" -name 'QtProject*' 2>/dev/null)"
[ -z "$left_config" ] || e2e_fail "Qt's dialog settings were kept for the next run: $left_config"
left_runtime="$(find "$XDG_RUNTIME_DIR/lumenic" -mindepth 1 2>/dev/null)"
[ -z "$left_runtime" ] || e2e_fail "the run left in the runtime folder: $(ls -la "$XDG_RUNTIME_DIR/lumenic")"
echo "the run left: $(ls -A "$XDG_RUNTIME_DIR/lumenic" 2>/dev/null | tr '\n' ' ')"
