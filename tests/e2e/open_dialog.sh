# File > Open as a user meets it: the dialog opens over the window on its first filter, every kind of document; it
# lists the documents of the examples folder, and it opens the one whose name is typed.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_file_dialog
# Into the examples folder; the first filter stays chosen in the file-type box after the name field (Home there
# changes nothing): its file list fills with the documents.
e2e_type_into_open_dialog "$PWD/examples/"
xdotool key Tab Home shift+Tab
listed=0
for _ in $(seq 1 150); do
  e2e_grab "$dialog" "$E2E_WORK/dialog.png"
  listed="$(e2e_field "$(e2e_stats "$E2E_WORK/dialog.png" 0.25 0.2 0.5 0.45)" other)"
  [ "$listed" -lt 300 ] || break
  sleep 0.2
done
echo "the dialog's file list draws $listed pixels"
[ "$listed" -ge 300 ] || e2e_fail "the Open dialog lists nothing in the examples folder ($listed pixels)"
xdotool type --delay 20 "Benzene.qnmf"
xdotool key Return
e2e_wait_window '^Benzene$' >/dev/null
echo "Open listed the examples and opened Benzene"
