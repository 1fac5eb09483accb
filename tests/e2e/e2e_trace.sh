# Shared by the end-to-end tests that read what the program traces (LUMENIC_TRACE_OPENS) and drive its menus
# from the keyboard. Sourced after e2e_lib.sh.
export LUMENIC_TRACE_OPENS=1

# A window manager, so that windows take the keyboard focus as on a desktop; the scripts go on once it is there.
e2e_start_wm

# The text after "lumenic: PREFIX " of the last traced line that starts so, waiting up to 30 s; fails otherwise.
e2e_wait_trace() {
  local prefix="$1" found="" tries=0
  while [ $tries -lt 150 ]; do
    found="$(sed -n "s|^lumenic: $prefix ||p" "$E2E_WORK/lumenic.log" | tail -1)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$LUMENIC_PID" 2>/dev/null || break
    sleep 0.2
    tries=$((tries + 1))
  done
  cat "$E2E_WORK/lumenic.log" >&2
  e2e_fail "nothing traced as '$prefix'"
}

# How many traced lines start with "lumenic: PREFIX ".
e2e_trace_count() {
  grep -c "^lumenic: $1 " "$E2E_WORK/lumenic.log" || true
}

# Waits until more than N lines start with "lumenic: PREFIX ", then prints the last one's text.
e2e_wait_trace_after() {
  local prefix="$1" count="$2" tries=0
  while [ $tries -lt 150 ]; do
    if [ "$(e2e_trace_count "$prefix")" -gt "$count" ]; then
      e2e_wait_trace "$prefix"
      return 0
    fi
    sleep 0.2
    tries=$((tries + 1))
  done
  cat "$E2E_WORK/lumenic.log" >&2
  e2e_fail "no further line traced as '$prefix'"
}

# Gives a window the keyboard focus and types the keys into it.
e2e_keys() {
  local window="$1"
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  xdotool key --delay 100 "$@"
}
