# The one-letter keys of tools this edition's toolbar does not offer do nothing, as a user types them into the
# picture: with Rutile and Benzene open side by side, P (the lattice plane tool) brings up no plane in either
# window, M (the add-atom tool) opens no Atom Picker, and the keys of the other tools without a button (B, C, L, O,
# V, X, Y) leave both pictures as they were. The zoom key (+) then enlarges Rutile's model: the keys did reach the
# picture.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start_wm
e2e_start_two Rutile Benzene examples/Rutile.qndf examples/Benzene.qnmf
first="$FIRST_WINDOW"
second="$SECOND_WINDOW"
e2e_side_by_side "$first" "$second" 780 600 810
# A click on the model gives the picture the keys.
eval "$(xdotool getwindowgeometry --shell "$first")"
xdotool mousemove $((X + WIDTH * 30 / 100)) $((Y + HEIGHT * 45 / 100)) click 1
# The pointer then leaves both windows, so that nothing it rests on shows in the pictures while the keys are typed.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
xdotool mousemove $((screen_width - 2)) $((screen_height - 2))
# Placed side by side, each window drew its resized picture as a draft, and the full-quality picture follows two
# seconds after: the pictures as they were are the full-quality ones, or that late redraw (some 3000 pixels of the
# unit cell's outline) would count as a change the first key made.
e2e_shot "$first" first_before
e2e_shot "$second" second_before

# The picture columns of each window, where a plane or a moved model would show.
pictures_changed() {
  echo $(($(e2e_changed_in first_before "$1" west 60%x80%+0+0) + $(e2e_changed_in second_before "$2" west 60%x80%+0+0)))
}
for key in p m b c l o v x y; do
  e2e_type_keys "$first" "$key"
  e2e_settled "$first" "first_$key"
  e2e_settled "$second" "second_$key"
  changed="$(pictures_changed "first_$key" "second_$key")"
  echo "key $key: $changed pixels of the pictures changed"
  [ "$changed" -eq 0 ] || e2e_fail "the key $key changed a picture ($changed pixels)"
  ! xdotool search --onlyvisible --name '^Atom Picker$' >/dev/null 2>&1 || e2e_fail "the key $key opened the Atom Picker"
done

e2e_type_keys "$first" plus
e2e_settled "$first" zoomed
zoomed="$(e2e_changed_in first_before zoomed west 60%x80%+0+0)"
echo "the zoom key changed $zoomed pixels of the picture"
[ "$zoomed" -ge 1000 ] || e2e_fail "the zoom key did not reach the picture ($zoomed pixels changed)"
echo "only the keys of what the toolbar offers act"
