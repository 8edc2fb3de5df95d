# Without a config.ini: the 800x600 windowed mode, its window with title and X11 class, every
# creation line in order; keys, buttons and the wheel taken without harm; Escape ends the run
# with every release line; SIGTERM ends a run the same way.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data

TITLE="Might&Magic6-8 map viewer by Kelmo"

# The creation lines from the log's start; the pixel format line is checked on its own.
check_creation_lines() {
    local expected actual
    expected=$(
        printf '%s\n' "Log started" \
            "$(cp1251 'Найдено видеорежимов 3')" \
            "$(cp1251 'Выбран видеорежим # 1: Windowed 800x600')" \
            "Register window class.................." \
            "Create Window.........................." \
            "Get device context....................." \
            "Set pixel format......................." \
            "PixelFormat" \
            "Create GL render context..............." \
            "Activate GL render context..............."
    )
    actual=$(tr -d '\r' <"$WORK/run/console.log" | sed -n 1,10p | sed 's/^PixelFormat: .*/PixelFormat/')
    [ "$actual" = "$expected" ] || fail "creation lines differ: $(printf '%s' "$actual" | cat -v)"
    tr -d '\r' <"$WORK/run/console.log" | sed -n 8p | grep -E '^PixelFormat: bpp = [1-9][0-9]* zbuf = [1-9][0-9]*$' >/dev/null ||
        fail "no pixel format line with the real bits"
}

# The window's three release lines come right before "Log shutdown".
check_release_lines() {
    local tail_lines
    tail_lines=$(tr -d '\r' <"$WORK/run/console.log" | tail -n 4)
    [ "$tail_lines" = "$(printf '%s\n' "Release GL render context.............." \
        "Release device context................." "Destroy window........................." "Log shutdown")" ] ||
        fail "release lines differ: $tail_lines"
}

start_viewer
main=$(wait_window "$TITLE" 30) || fail "no window titled $TITLE"
xprop -id "$main" WM_CLASS | grep -F 'WM_CLASS(STRING) = "KelmoOpenGLWinClass", "KelmoOpenGLWinClass"' >/dev/null ||
    fail "X11 class: $(xprop -id "$main" WM_CLASS)"
size=$(xwininfo -id "$main" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 800x600 ] || fail "window size $size"
pass_start_up || fail "the main loop did not start"
check_creation_lines

# Keys (Alt ones too), buttons, the wheel and motion go through the window procedure; the run
# goes on, and the Escape taken from the input ends it.
press_keys "$main" a alt+x shift+F1 KP_Subtract
xdotool mousemove --window "$main" 100 100 click 1 click 3 click 4 click 5 mousemove_relative 30 20
sleep 0.5
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the run ended on keys and buttons"
press_keys "$main" Escape
wait_exit "$VIEWER_PID" 20 || fail "Escape did not end the run"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Escape"
check_log_frame
check_release_lines

start_viewer
wait_window "$TITLE" 30 >/dev/null || fail "no window on the second run"
pass_start_up || fail "the main loop did not start on the second run"
kill -TERM "$VIEWER_PID"
wait_exit "$VIEWER_PID" 20 || fail "no end on SIGTERM"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
check_log_frame
check_release_lines
echo ok
