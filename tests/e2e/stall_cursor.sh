# A stalled UI thread gets the wait cursor while it stalls: the watchdog's thread lays the watch cursor over the
# program's window through the X server and takes it away once the thread runs again. The stall is made by the
# app test program, on this X server, through the program's own watchdog.
# Arguments: the build's bin folder.
LUMENIC_BIN="$1"
output="$(QT_QPA_PLATFORM=xcb "$LUMENIC_BIN/test_app" --gtest_filter='StallCursor.*' 2>&1)"
status=$?
echo "$output" | grep -v '^This plugin'
[ "$status" = 0 ] || { echo "FAIL: the stall test failed" >&2; exit 1; }
echo "$output" | grep -q '^\[  PASSED  \] 1 test' || { echo "FAIL: the stall test did not run" >&2; exit 1; }
echo "a stalled window showed the wait cursor and lost it afterwards"
