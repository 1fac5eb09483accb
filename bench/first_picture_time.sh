#!/bin/bash
# How long a user waits for the first picture of a large document: the real program started on a rutile block in a
# window under a virtual display, from its start to the first frame of the model it shows (the window's frame
# trace). Set against what that picture needs at the least, measured in the same run: the probe reading the same
# file, building the model and drawing one frame at the size of the window's picture, start to exit. Reports both
# (median of RUNS starts each, taken in turn) and their ratio.
# Usage: bench/first_picture_time.sh BIN_DIR [CELLS [RUNS]]   (default: 21 rutile cells, about 100,000 atoms, and 3
# runs). Run it inside `xvfb-run -a -s "-screen 0 1600x1200x24"`.
set -euo pipefail
source "$(dirname "$0")/example_look.sh"
source "$(dirname "$0")/window_manager.sh"
EXAMPLES="$(cd "$(dirname "$0")/../examples" && pwd)"
BIN="$(cd "${1:?give the bin folder of a build}" && pwd)"
CELLS="${2:-21}"
RUNS="${3:-3}"
WORK="$(mktemp -d)"
# Only a window manager this script started: a kill of 0 would end the whole process group it runs in.
trap 'for p in ${WM:-}; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT

start_window_manager

DOC="$WORK/block$CELLS.qndf"
write_rutile_ellipsoid_block "$BIN" "$EXAMPLES" "$DOC" "$CELLS" $((CELLS * 17 / 10))

# Milliseconds from the start of the program to its first traced frame of the model, then that frame's size.
first_picture() { # DOCUMENT
    python3 - "$BIN/lumenic" "$1" <<'TIME'
import os, subprocess, sys, time
env = dict(os.environ, LUMENIC_TRACE_FRAMES="1")
start = time.monotonic_ns() // 1000  # the clock the trace stamps frames with
program = subprocess.Popen(sys.argv[1:3], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
try:
    for line in program.stderr:
        fields = line.split()
        if line.startswith("lumenic: frame ") and len(fields) >= 11:
            print(f"{(int(fields[2]) - start) / 1000:.0f} {fields[9]}x{fields[10]}")
            break
    else:
        sys.exit("the program ended without showing a frame")
finally:
    program.kill()
    program.wait()
TIME
}

# Milliseconds the probe takes to read the document, build it and draw one frame at SIZE, start to exit.
probe_picture() { # DOCUMENT SIZE
    local start end
    start=$(date +%s%N)
    "$BIN/lumenic-probe" render "$1" --size "$2" --frames 1 >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

uptime
atoms="$("$BIN/lumenic-probe" structure "$DOC" | grep -c '^atom')"
windows=() probes=()
for ((run = 1; run <= RUNS; run++)); do
    read -r shown size < <(first_picture "$DOC")
    windows+=("$shown")
    probes+=("$(probe_picture "$DOC" "$size")")
done
window_ms="$(printf '%s\n' "${windows[@]}" | median)"
probe_ms="$(printf '%s\n' "${probes[@]}" | median)"
echo "$atoms atoms, picture $size: window start to first picture ${windows[*]} ms (median $window_ms)"
echo "probe read + build + one frame ${probes[*]} ms (median $probe_ms)"
awk -v w="$window_ms" -v p="$probe_ms" 'BEGIN { printf "window/probe %.2f\n", w / p }'
uptime
