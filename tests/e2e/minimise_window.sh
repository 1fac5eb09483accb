# Window > Minimise Window under a window manager minimises the window; brought back as a task bar brings it, the
# window's menu offers Minimise Window again (not Restore Window), and choosing it minimises the window again.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start examples/Rutile.qndf
window="$(e2e_wait_window '^Rutile$')"
e2e_settled "$window" opened

# Whether the window manager shows the window as minimised (iconic), or as a normal window on the screen.
minimised() {
  xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}
shown() {
  xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Normal'
}

for round in 1 2; do
  # Window, then Minimise Window by its mnemonic: "R&estore Window" in its place would not answer N.
  e2e_menu "$window" w n
  e2e_wait_until 30 "Window > Minimise Window left the window on the screen (round $round)" minimised
  # Brought back by the window manager, as a click on its task bar button does.
  xdotool windowactivate "$window" >/dev/null 2>&1 || true
  e2e_wait_until 30 "the minimised window did not come back (round $round)" shown
  e2e_focus "$window"
done
echo "Window > Minimise Window minimised the window twice, brought back in between"
