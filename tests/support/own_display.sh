# Starts an Xvfb of the caller's own on a free display number and exports DISPLAY; sourced by
# the end-to-end helpers and by run_on_own_display.sh. Tests run side by side, so a display
# counts as ours only when its lock file names our Xvfb. -noreset: an Xvfb left without clients
# restarts, and a client connecting just then finds no display.
#   start_own_display <log file>   sets XVFB_PID and DISPLAY; returns 1 when none could start
start_own_display() {
    local log=$1 n i owner
    for n in $(shuf -i 100-599 -n 60); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$log" 2>&1 &
        XVFB_PID=$!
        for i in $(seq 50); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            owner=$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -dc "0-9" || true)
            if [ "$owner" = "$XVFB_PID" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    done
    return 1
}
