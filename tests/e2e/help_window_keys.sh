# Keys pressed in the help window act on the help window alone: with Quartz, Calcite and RockSalt open and the help
# shown from Calcite by F1, Ctrl+W and then Alt+F4 in the help window close it, and every document stays open; with
# one document left, Ctrl+W in the help window closes the help, not the document, and the program goes on.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Quartz.qndf examples/Calcite.qndf examples/RockSalt.qndf
quartz="$(e2e_wait_window '^Quartz$')"
calcite="$(e2e_wait_window '^Calcite$')"
rocksalt="$(e2e_wait_window '^RockSalt$')"

help_shown() {
  xdotool search --onlyvisible --name '^Lumenic Help$' 2>/dev/null | head -1
}
help_gone() {
  [ -z "$(help_shown)" ]
}
documents_open() {
  local title
  for title in "$@"; do
    [ -n "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true)" ] ||
      e2e_fail "$title closed with the help window"
  done
  kill -0 "$LUMENIC_PID" 2>/dev/null || e2e_fail "the program ended with the help window"
}
# F1 in the window given shows the help, which then has the focus.
show_help() {
  e2e_type_keys "$1" F1
  e2e_focus "$(e2e_wait_window '^Lumenic Help$')"
}

show_help "$calcite"
xdotool key ctrl+w
e2e_wait_until 30 "Ctrl+W left the help window open" help_gone
# Watched for a while, in which a close of another window, had one been asked for, would take place.
e2e_holds 1 "a document closed with the help window" documents_open Quartz Calcite RockSalt

show_help "$calcite"
e2e_alt_f4_until 30 "Alt+F4 left the help window open" help_gone
e2e_holds 1 "a document closed with the help window" documents_open Quartz Calcite RockSalt

# One document left.
for window in "$quartz" "$rocksalt"; do
  e2e_type_keys "$window" ctrl+w
  closed() { ! xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
  e2e_wait_until 30 "Ctrl+W did not close a document" closed
done
show_help "$calcite"
xdotool key ctrl+w
e2e_wait_until 30 "Ctrl+W left the help window open" help_gone
e2e_holds 1 "the document closed with the help window" documents_open Calcite
echo "Ctrl+W and Alt+F4 in the help window closed it alone"
