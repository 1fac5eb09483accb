# Credits in the About box opens the credits page where the user can read it: the box closes and the help viewer,
# on the credits page, is the active window.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_trace.sh"

e2e_open_about_over_rutile
# The box opens with the focus on Website, its default; Shift+Tab goes to Credits, Space presses it.
xdotool key --delay 200 shift+Tab space
viewer="$(e2e_wait_window '^Lumenic Help$')"
page="$(e2e_wait_trace "help page")"
case "$page" in
  file://*"/Lumenic Help/pages/Credits.html") ;;
  *) e2e_fail "Credits opened '$page', not the credits page" ;;
esac
viewer_active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$viewer" ]; }
e2e_wait_until 30 "the credits page is not the active window (active: $(xdotool getactivewindow getwindowname 2>/dev/null || true))" \
  viewer_active
xdotool search --onlyvisible --name '^About Lumenic' >/dev/null 2>&1 && e2e_fail "the About box stayed open over the credits page"
echo "Credits closed the About box and showed the credits page in front"
