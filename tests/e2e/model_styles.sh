# Choosing each model style from the window's Model menu, as a user does with the keyboard, draws six different
# pictures of a structure with thermal ellipsoid data.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
source "$(dirname "$0")/e2e_lib.sh"

e2e_start examples/RutileEllipsoids.qndf
window="$(e2e_wait_window '^RutileEllipsoids$')"
e2e_shot "$window" opened

# Space filling, polyhedral, wire frame, stick, thermal ellipsoids, ball and stick: each item's mnemonic.
styles="s p w t e b"
for key in $styles; do
  e2e_menu "$window" m "$key"
  e2e_shot "$window" "style_$key"
  /usr/bin/convert "$E2E_WORK/style_$key.png" -gravity center -crop 50%x40%+0+0 +repage "$E2E_WORK/crop_$key.png"
done

for a in $styles; do
  for b in $styles; do
    [ "$a" \< "$b" ] || continue
    differing="$(e2e_differing "$E2E_WORK/crop_$a.png" "$E2E_WORK/crop_$b.png")"
    echo "styles $a and $b: $differing pixels differ"
    [ "$differing" -ge 200 ] || e2e_fail "model styles '$a' and '$b' show the same picture"
  done
done
echo "six model styles, six different pictures"
