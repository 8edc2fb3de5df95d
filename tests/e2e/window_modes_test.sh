# The "Video" settings choose the mode: Width 1024 alone is list index 2, Width 1280 alone
# (height 960) has no windowed mode and falls back to 640x480; Window 0 finds no fullscreen
# mode on Xvfb (it reports no refresh rate, and a mode needs 70 Hz) and ends in a "Game Error".
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data

TITLE="Might&Magic6-8 map viewer by Kelmo"

run_windowed() {
    local chosen=$1 size=$2 main actual
    start_viewer
    main=$(wait_window "$TITLE" 30) || fail "no window for $chosen"
    pass_start_up || fail "the main loop did not start for $chosen"
    log_has_line "$(cp1251 "Выбран видеорежим # $chosen")" || fail "no selection line '$chosen'"
    actual=$(xwininfo -id "$main" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    [ "$actual" = "$size" ] || fail "window size $actual for $chosen"
    kill -TERM "$VIEWER_PID"
    wait_exit "$VIEWER_PID" 20 || fail "no end on SIGTERM for $chosen"
    [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE for $chosen"
    check_log_frame
}

write_config "[Video]" "Width=1024"
run_windowed "2: Windowed 1024x768" 1024x768

write_config "[Video]" "Width=1280" "zbuf=16"
run_windowed "0: Windowed 640x480" 640x480
grep -E $'^PixelFormat: bpp = [1-9][0-9]* zbuf = (16|24|32)\r$' "$WORK/run/console.log" >/dev/null ||
    fail "no pixel format line for zbuf 16"

write_config "[Video]" "Window=0"
start_viewer
box=$(wait_window "Game Error" 30) || fail "no Game Error box without a fullscreen mode"
[ -z "$(find_window "$TITLE")" ] || fail "a window was made without a mode"
press_keys "$box" Return
wait_exit "$VIEWER_PID" 20 || fail "the run did not end after the box"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
log_has_line "$(cp1251 'Найдено видеорежимов 3')" || fail "fullscreen modes were listed"
# The message ends in a newline of its own: stored as CR LF, before the line's own CR LF.
tr '\r\n' '<>' <"$WORK/run/console.log" | grep -F "<>$(cp1251 'Error: Подходящий видеорежим не найден')<><>" >/dev/null ||
    fail "no error line for the missing mode"
log_has_line "Register window class.................." && fail "window creation began without a mode"
tail -c 14 "$WORK/run/console.log" | cmp -s - <(printf 'Log shutdown\r\n') || fail "no clean shutdown"
echo ok
