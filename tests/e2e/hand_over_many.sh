# Thirty documents handed over at once (Continue to the question about opening so many): the last of them comes to the
# front, not the first.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_hand_over.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
rutile="$(e2e_wait_window '^Rutile$')"
documents=()
for i in $(seq -w 1 30); do
  cp examples/Benzene.qnmf "$E2E_WORK/Doc$i.qnmf"
  documents+=("$E2E_WORK/Doc$i.qnmf")
done
e2e_hand_over "${documents[@]}"
# The question's default is Cancel: Shift+Tab goes to Continue, Space presses it.
question="$(e2e_wait_window '^Opening Many Files$')"
e2e_focus "$question"
xdotool key --delay 200 shift+Tab space
first="$(e2e_wait_window '^Doc01$')"
last="$(e2e_wait_window '^Doc30$')"
others=("$rutile" "$first")
for i in $(seq -w 2 29); do
  others+=("$(e2e_wait_window "^Doc$i\$")")
done
e2e_wait_until 60 "the last document handed over did not come in front (active: $(xdotool getactivewindow getwindowname 2>/dev/null || true))" \
  e2e_in_front "$last" "${others[@]}"
# And it keeps it.
keeps_the_front() {
  e2e_in_front "$last" "${others[@]}" ||
    e2e_fail "the last document lost the front to $(xdotool getactivewindow getwindowname 2>/dev/null || true)"
}
e2e_holds 2 "the last document lost the front" keeps_the_front
echo "the last of thirty documents handed over is in front"
