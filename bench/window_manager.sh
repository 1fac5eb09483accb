# Sourced by the bench scripts that drive the real program in a window: under a virtual display without a window
# manager, start_window_manager starts one and waits a few seconds for it, leaving its process id in WM for the
# caller to end.
start_window_manager() {
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        return
    fi
    openbox >/dev/null 2>&1 &
    WM=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
}
