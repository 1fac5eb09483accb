# Dragging a heading of the site browser takes the keyboard focus from its rows: a click on a site's row gives the
# list the focus, whose row then wears the focus mark; a heading pressed, dragged and let go takes the focus to
# the headings and lets go of the row, so the rows look as they did before the click.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_open_rutile_swatch
sx="$SWATCH_X" sy="$SWATCH_Y"
# O1's row: its site name, left of the swatch, which a single click only selects (the radius cell lies off the
# screen in a window as wide as the screen).
rx=$((sx - 75))
# The headings: two rows (O's group row and O1's, 27 pixels each) above the middle of O1's row, and the Site
# heading left of the Colour heading over the swatch.
hy=$((sy - 50))
hx=$((sx - 60))
rows() {
  convert "$E2E_WORK/$1.png" -crop "260x110+$((sx - 100))+$((sy - 40))" +repage "$E2E_WORK/$1.rows.png"
}
rows root_before
# With the pointer away from the rows (so that it is in no picture of them), the screen once settled as NAME: how
# many pixels of the rows differ from before the click.
rows_changed_since_start() {
  xdotool mousemove 200 600
  e2e_settled root "$1"
  rows "$1"
  e2e_differing "$E2E_WORK/root_before.rows.png" "$E2E_WORK/$1.rows.png"
}

xdotool mousemove "$rx" "$sy" click 1
marked="$(rows_changed_since_start root_clicked)"
echo "the click changed $marked pixels of the rows"
[ "$marked" -gt 20 ] || e2e_fail "the click on O1's row left no focus mark on it"

# The Site heading dragged left, where no heading can go, and let go: the columns keep their order.
xdotool mousemove "$hx" "$hy" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove $((hx - step * 10)) "$hy"
  sleep 0.1
done
xdotool mouseup 1
left="$(rows_changed_since_start root_dragged)"
echo "after the heading's drag $left pixels of the rows differ from before the click"
[ "$left" -eq 0 ] || e2e_fail "the rows kept the focus mark after a heading was dragged"
echo "a heading's drag took the focus from the site browser's rows"
