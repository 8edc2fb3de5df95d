# A Russian message reaches the "Game Error" box as text: with Window 0 Xvfb offers no
# fullscreen mode, and the box must look exactly like one that SDL itself shows with the
# message in UTF-8, which in turn must differ from a box without text.
source "$(dirname "$0")/lib.sh"
start_display

# SDL's X11 box draws with the fonts of the locale: the reference boxes under a UTF-8 one,
# the viewer under the C locale, which has no Cyrillic fonts of its own.
export LC_ALL=C.UTF-8
# A button under the pointer is drawn lit; keep it away from every box.
xdotool mousemove 0 0

# Shows a box as the viewer's, with the UTF-8 text $1, straight through SDL.
show_reference_box() {
    python3 - "$1" <<'PY' &
import ctypes, sys
sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_ShowSimpleMessageBox.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]
sys.exit(sdl.SDL_ShowSimpleMessageBox(0, b"Game Error", sys.argv[1].encode(), None))
PY
    VIEWER_PIDS+=("$!")
    BOX_PID=$!
}

# Writes the shown "Game Error" box's pixels to $1 once two captures agree; prints its id.
capture_box() {
    local png=$1 next=${1%.png}.next.png id i
    id=$(wait_shown_window "Game Error" 30) || return 1
    sleep 0.5
    import -window "$id" "$png"
    for i in $(seq 20); do
        sleep 0.3
        import -window "$id" "$next"
        [ "$(compare -metric AE "$png" "$next" null: 2>&1)" = 0 ] && break
        mv "$next" "$png"
    done
    echo "$id"
}

# Closes box $1 and waits for process $2 to end.
close_box() {
    press_keys "$1" Return
    wait_exit "$2" 20 || fail "the box of process $2 did not close"
}

show_reference_box ""
box=$(capture_box "$WORK/empty.png") || fail "no reference box without text"
close_box "$box" "$BOX_PID"
show_reference_box $'Подходящий видеорежим не найден\n'
box=$(capture_box "$WORK/text.png") || fail "no reference box with the text"
close_box "$box" "$BOX_PID"
[ "$(compare -metric AE "$WORK/empty.png" "$WORK/text.png" null: 2>&1)" != 0 ] ||
    fail "this display draws no Cyrillic text"

write_config "[Video]" "Window=0"
LC_ALL=C start_viewer
box=$(capture_box "$WORK/viewer.png") || fail "no Game Error box without a fullscreen mode"
difference=$(compare -metric AE "$WORK/text.png" "$WORK/viewer.png" null: 2>&1 || true)
[ "$difference" = 0 ] || fail "the box does not show the message: $difference pixels differ" \
    "($(identify -format '%wx%h' "$WORK/viewer.png") against $(identify -format '%wx%h' "$WORK/text.png"))"
close_box "$box" "$VIEWER_PID"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo ok
