# Sourced by the scripts that drive the program in a real window under Xvfb: starts openbox with a
# home of its own under $work, stops it when the script exits, and waits until it manages windows.
# Usage: startWindowManager <log file>
startWindowManager() {
    mkdir -p "$work/wm-home"
    HOME="$work/wm-home" openbox >>"$1" 2>&1 &
    windowManager=$!
    trap 'kill "$windowManager" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
}
