# Shared by the end-to-end tests, which run under xvfb-run: start Lumenic as a user would, find its window, and
# look at what it shows. Sourced with the build's bin folder in LUMENIC_BIN.
set -euo pipefail

E2E_WORK="$(mktemp -d)"
# A private user: its own settings, runtime folder (single-instance socket) and data.
export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/config" XDG_DATA_HOME="$E2E_WORK/data"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime" XDG_CACHE_HOME="$E2E_WORK/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
LUMENIC_PID=""
WM_PID=""

e2e_cleanup() {
  local status=$?
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi
  if [ -n "$LUMENIC_PID" ]; then kill "$LUMENIC_PID" 2>/dev/null || true; wait "$LUMENIC_PID" 2>/dev/null || true; fi
  # In a sanitizer build a fault is reported in the program's output, where the script does not look.
  if [ -f "$E2E_WORK/lumenic.log" ] && grep -qE '^==[0-9]+==ERROR: |runtime error: ' "$E2E_WORK/lumenic.log"; then
    cat "$E2E_WORK/lumenic.log" >&2
    status=1
  fi
  rm -rf "$E2E_WORK"
  exit "$status"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a window manager (openbox), for tests that maximise or place windows as a desktop does.
e2e_start_wm() {
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  local tries=0
  while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}

# Starts lumenic with the given arguments in the background.
e2e_start() {
  "$LUMENIC_BIN/lumenic" "$@" >"$E2E_WORK/lumenic.log" 2>&1 &
  LUMENIC_PID=$!
}

# The id of the first visible window whose title matches the pattern, waiting up to 30 s; fails otherwise.
e2e_wait_window() {
  local pattern="$1" id="" tries=0
  while [ -z "$id" ] && [ $tries -lt 150 ]; do
    id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] || { kill -0 "$LUMENIC_PID" 2>/dev/null || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "lumenic ended"; }; sleep 0.2; }
    tries=$((tries + 1))
  done
  [ -n "$id" ] || { cat "$E2E_WORK/lumenic.log" >&2; e2e_fail "no window titled '$pattern'"; }
  echo "$id"
}

# Grabs a window into a PNG.
e2e_grab() {
  import -window "$1" "$2"
}

# "size WxH area N background #rrggbb other N colours N" of a picture, optionally inside a rectangle given as
# fractions of the picture.
e2e_stats() {
  "$LUMENIC_BIN/lumenic-probe" picture stats "$@"
}

# A field of e2e_stats' line.
e2e_field() {
  local line="$1" name="$2"
  echo "$line" | sed -n "s/.* $name \\([^ ]*\\).*/\\1/p"
}

e2e_differing() {
  "$LUMENIC_BIN/lumenic-probe" picture diff "$1" "$2" | sed -n 's/^differing //p'
}

# Grabs a window into $E2E_WORK/NAME.png once its full-quality picture is drawn (two seconds after the last draft
# frame), or after the seconds given.
e2e_shot() {
  sleep "${3:-3}"
  e2e_grab "$1" "$E2E_WORK/$2.png"
}

# Pixels in which two shots taken by e2e_shot differ inside a part of them (an ImageMagick gravity and crop).
e2e_changed_in() {
  local first="$1" second="$2" gravity="$3" crop="$4"
  convert "$E2E_WORK/$first.png" -gravity "$gravity" -crop "$crop" +repage "$E2E_WORK/$first.crop.png"
  convert "$E2E_WORK/$second.png" -gravity "$gravity" -crop "$crop" +repage "$E2E_WORK/$second.crop.png"
  e2e_differing "$E2E_WORK/$first.crop.png" "$E2E_WORK/$second.crop.png"
}

# Grabs a window into $E2E_WORK/NAME.png once two grabs half a second apart have stayed the same three times
# (at most 30 s).
e2e_settled() {
  local window="$1" name="$2" same=0 tries=0
  e2e_grab "$window" "$E2E_WORK/$name.png"
  while [ $same -lt 3 ] && [ $tries -lt 60 ]; do
    sleep 0.5
    e2e_grab "$window" "$E2E_WORK/$name.next.png"
    if [ "$(e2e_differing "$E2E_WORK/$name.png" "$E2E_WORK/$name.next.png")" = 0 ]; then
      same=$((same + 1))
    else
      same=0
      mv "$E2E_WORK/$name.next.png" "$E2E_WORK/$name.png"
    fi
    tries=$((tries + 1))
  done
}
