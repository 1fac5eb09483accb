#!/bin/bash
# Our frame of a large rutile block against the frame of a comparator viewer that draws on one core, side by side in
# one run: the same atoms and Ti-O bonds, the same turn and about the same footprint at 1920x1080, in five model
# styles. Ours: the median full frame of `lumenic-probe render --frames 15`, painted in one band
# (LUMENIC_PAINT_BANDS=1) and in as many bands as the machine has cores, without the cell outlines and the axes
# (which the comparator does not draw) and, beside them, with them as a user sees them. The comparator: the mean of
# 15 image writes after 6 warm-up writes, less the same for an empty scene (the cost of writing the file). Each
# figure is reported as ours over the comparator's; below 1 we are faster.
# Usage: bench/comparator_frames.sh BIN_DIR [CELLS_XY CELLS_Z]   (default 10 17: 10,878 atoms; 21 36 gives about
# 100,000). The comparator is the Debian package jmol, run headless from its JmolData.jar; without it the script
# says so and stops with success. It is a yardstick only, never a test.
set -euo pipefail
source "$(dirname "$0")/example_look.sh"
BIN="$(cd "${1:?give the bin folder of a build}" && pwd)"
XY="${2:-10}"
Z="${3:-17}"
FRAMES=15
WARM_UP=6
SIZE_W=1920
SIZE_H=1080
JAR=/usr/share/jmol/JmolData.jar
if [ ! -f "$JAR" ] || ! command -v java >/dev/null; then
    echo "comparator not installed (apt-get install jmol): nothing measured"
    exit 0
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The rutile block, as our document drawn as the example is, and as plain Cartesian coordinates (the cell is
# tetragonal).
A=4.594
C=2.959
EXAMPLE="$(cd "$(dirname "$0")/.." && pwd)/examples/Rutile.qndf"
"$BIN/lumenic-probe" write "$WORK/plain.qndf" --cell "$A" "$A" "$C" 90 90 90 --spacegroup P42/mnm \
    --site Ti1 Ti 0 0 0 --site O1 O 0.3048 0.3048 0 --bond Ti O 1.6 2.2 --range 0 "$XY" 0 "$XY" 0 "$Z" >/dev/null
copy_example_look "$BIN" "$WORK/plain.qndf" "$EXAMPLE" "$WORK/block.qndf"
"$BIN/lumenic-probe" structure "$WORK/block.qndf" | awk -v a="$A" -v c="$C" '
    /^atom / { n++; line[n] = sprintf("%s %.5f %.5f %.5f", $3, $5 * a, $6 * a, $7 * c) }
    END { print n; print "rutile block"; for (i = 1; i <= n; i++) print line[i] }' >"$WORK/block.xyz"
ATOMS="$(head -1 "$WORK/block.xyz")"

# Frames are written to memory where there is a memory file system: less of the file's cost to take away.
FRAMES_DIR="$WORK"
[ -d /dev/shm ] && [ -w /dev/shm ] && FRAMES_DIR="$(mktemp -d /dev/shm/comparator.XXXXXX)"
trap 'rm -rf "$WORK"; [ "$FRAMES_DIR" = "$WORK" ] || rm -rf "$FRAMES_DIR"' EXIT

# One comparator run: the mean milliseconds of a frame of the block in STYLE written as an image, less that of an
# empty scene written right after it in the same run (the cost of writing the file).
comparator_ms() { # STYLE
    local style="$1" setup
    case "$style" in
    ball-and-stick) setup="spacefill 20%; wireframe 0.15;" ;;
    space-filling) setup="spacefill 100%; wireframe off;" ;;
    polyhedral) setup="spacefill 20%; wireframe 0.15; polyhedra bonds {_Ti};" ;;
    wire-frame) setup="spacefill off; wireframe on;" ;;
    stick) setup="spacefill off; wireframe 0.3;" ;;
    esac
    cat >"$WORK/run.spt" <<SCRIPT
set antialiasDisplay false; set antialiasImages false; set zShade on;
set autobond false;
load "$WORK/block.xyz";
connect 1.6 2.2 {_Ti} {_O};
rotate x 20; rotate y 30; zoom 60;
$setup
function frames() {
  for (var i = 1; i <= $WARM_UP; i++) { rotate y 1; write image $SIZE_W $SIZE_H ppm "$FRAMES_DIR/frame.ppm"; }
  var t0 = now();
  for (var i = 1; i <= $FRAMES; i++) { rotate y 1; write image $SIZE_W $SIZE_H ppm "$FRAMES_DIR/frame.ppm"; }
  return now(t0) / $FRAMES.0;
}
var gross = frames();
zap;
var empty = frames();
print "frame_ms " + gross + " " + empty;
SCRIPT
    java -Xmx4g -jar "$JAR" -n -i -g "${SIZE_W}x${SIZE_H}" -s "$WORK/run.spt" -x 2>/dev/null |
        awk '/^frame_ms / { printf "%.2f %.2f\n", $2 - $3, $3 }' | tail -1
}

# Our median full frame in milliseconds with BANDS bands (0: one per core) and the given options.
ours_ms() { # STYLE_CODE BANDS OPTIONS...
    local style="$1" bands="$2"
    shift 2
    local -a env=()
    [ "$bands" = 0 ] || env=(LUMENIC_PAINT_BANDS="$bands")
    env "${env[@]}" QT_QPA_PLATFORM=offscreen "$BIN/lumenic-probe" render "$WORK/block.qndf" --style "$style" \
        --size "${SIZE_W}x${SIZE_H}" --turn 20 30 0 --frames "$FRAMES" "$@" 2>/dev/null |
        awk '/median/ { print $4 }' || true
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "block: $ATOMS atoms, ${SIZE_W}x${SIZE_H}; load: $(cut -d' ' -f1-3 /proc/loadavg); cores: $(nproc)"
echo "milliseconds a frame: the comparator's net of writing the file (empty: that cost), ours without the cell"
echo "outlines and axes in one band and in all, and with them in all bands; ratios ours over the comparator's"
printf '%-15s %9s %7s %9s %9s %9s %8s %8s %9s %8s\n' style comparator empty one-band all-bands with-cell \
    one/comp all/comp shown/all one/all
for entry in ball-and-stick:1 space-filling:2 polyhedral:3 wire-frame:4 stick:5; do
    name="${entry%%:*}"
    code="${entry##*:}"
    read -r net empty < <(comparator_ms "$name")
    one="$(ours_ms "$code" 1 --no-cell --no-axes)"
    all="$(ours_ms "$code" 0 --no-cell --no-axes)"
    shown="$(ours_ms "$code" 0)"
    printf '%-15s %9s %7s %9s %9s %9s %8s %8s %9s %8s\n' "$name" "${net:--}" "${empty:--}" "${one:--}" "${all:--}" \
        "${shown:--}" "$(ratio "$one" "$net")" "$(ratio "$all" "$net")" "$(ratio "$shown" "$all")" "$(ratio "$one" "$all")"
done
