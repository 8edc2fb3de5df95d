# Shared helpers of the end-to-end tests. Each test script is run as
#   bash tests/e2e/<name>_test.sh <vostrel binary> <build folder>
# sources this file, and gets a fresh working directory and an Xvfb display of its own.

set -euo pipefail
# Under pipefail a reader that stops early (grep -q, head) can end its writer with SIGPIPE and
# so fail the pipeline now and then: pipelines here read their input whole.

VOSTREL=${1:?vostrel binary}
BUILD=${2:?build folder}
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vostrel-e2e-XXXXXX")
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$WORK/run"
chmod 700 "$XDG_RUNTIME_DIR"
XVFB_PID=
declare -a VIEWER_PIDS=()

cleanup() {
    local pid
    for pid in "${VIEWER_PIDS[@]:-}"; do
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$WORK/run/console.log" ]; then
        echo "--- console.log:" >&2
        cat -v "$WORK/run/console.log" >&2
    fi
    if [ -s "$WORK/viewer.out" ]; then
        echo "--- viewer output:" >&2
        tail -40 "$WORK/viewer.out" >&2
    fi
    exit 1
}

source "$E2E_DIR/../support/own_display.sh"

# Starts an Xvfb of this test's own and exports DISPLAY.
start_display() {
    start_own_display "$WORK/xvfb.log" || fail "no Xvfb display could be started"
}

# Puts a settings file into the working directory.
write_config() {
    printf '%s\n' "$@" >"$WORK/run/config.ini"
}

# Fills the working directory with the sample archives and the overlay fonts.
install_sample_data() {
    bash "$E2E_DIR/../../scripts/make-demo.sh" "$BUILD" "$WORK/run" >/dev/null
}

# Starts the viewer in the working directory; its pid is in VIEWER_PID.
start_viewer() {
    (cd "$WORK/run" && exec "$VOSTREL" >"$WORK/viewer.out" 2>&1) &
    VIEWER_PID=$!
    VIEWER_PIDS+=("$VIEWER_PID")
}

# Prints the id of a top-level window named exactly $1, if there is one. SDL names its
# windows in UTF-8 only, which `xdotool search --name` does not match, so xwininfo is asked.
find_window() {
    xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" '
        !found { for (i = 2; i <= NF; i++) if ($i == name || index($0, " " name " ") > 0) { print $1; found = 1; break } }'
}

# Waits up to $2 seconds (default 20) for a window named exactly $1; prints its id.
wait_window() {
    local name=$1 seconds=${2:-20} id i
    for i in $(seq $((seconds * 10))); do
        id=$(find_window "$name")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Focuses window $1 and presses the keys $2... there (real key events through XTEST).
press_keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    xdotool key --delay 50 "$@"
}

# Waits up to $2 seconds (default 20) for console.log to hold a line equal to $1.
wait_log_line() {
    local line=$1 seconds=${2:-20} i
    for i in $(seq $((seconds * 10))); do
        [ -f "$WORK/run/console.log" ] && log_has_line "$line" && return 0
        sleep 0.1
    done
    return 1
}

# True when console.log has a line (CR LF ended) equal to $1.
log_has_line() {
    grep -qxF -- "$1"$'\r' "$WORK/run/console.log"
}

# Waits up to $2 seconds (default 20) for process $1 to end; its exit code is in EXIT_CODE.
wait_exit() {
    local pid=$1 seconds=${2:-20} i
    for i in $(seq $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            EXIT_CODE=0
            wait "$pid" || EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Every line of console.log ends in CR LF; it starts with "Log started", ends with "Log shutdown".
check_log_frame() {
    local log=$WORK/run/console.log
    [ -f "$log" ] || fail "console.log missing"
    head -c 13 "$log" | cmp -s - <(printf 'Log started\r\n') || fail "console.log does not start with Log started"
    tail -c 14 "$log" | cmp -s - <(printf 'Log shutdown\r\n') || fail "console.log does not end with Log shutdown"
    local bare
    bare=$(grep -c -v $'\r$' "$log" || true)
    [ "$bare" = 0 ] || fail "console.log has lines without CR LF"
}

# Text in Windows-1251, for comparing with console.log lines.
cp1251() {
    printf '%s' "$1" | iconv -f UTF-8 -t CP1251
}

# Asks window $1 to close the way a window manager's close button does (WM_DELETE_WINDOW).
request_close() {
    python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1], 0)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}

# Waits up to $1 seconds (default 30) for the main loop's start line, answering a "Select Map"
# dialog on the way with Enter (the first map).
pass_start_up() {
    local seconds=${1:-30} i dialog
    local line
    line=$(cp1251 'Запуск игрового цикла..................')
    for i in $(seq $((seconds * 10))); do
        [ -f "$WORK/run/console.log" ] && log_has_line "$line" && return 0
        dialog=$(find_window "Select Map")
        [ -n "$dialog" ] && is_viewable "$dialog" && press_keys "$dialog" Return
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds (default 20) until no window named exactly $1 is left.
wait_window_gone() {
    local name=$1 seconds=${2:-20} i
    for i in $(seq $((seconds * 10))); do
        [ -z "$(find_window "$name")" ] && return 0
        sleep 0.1
    done
    return 1
}

# How many lines of console.log equal $1.
count_log_lines() {
    grep -cxF -- "$1"$'\r' "$WORK/run/console.log" || true
}

# Waits up to $3 seconds (default 20) until console.log holds $2 lines equal to $1.
wait_log_count() {
    local line=$1 count=$2 seconds=${3:-20} i
    for i in $(seq $((seconds * 10))); do
        [ "$(count_log_lines "$line")" -ge "$count" ] && return 0
        sleep 0.1
    done
    return 1
}

# True when window $1 is mapped and viewable: only then can it take the focus.
is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null
}

# Waits up to $2 seconds (default 20) for a window named exactly $1 that is mapped and
# viewable (a window is listed from its creation on, before it can take the focus); prints its id.
wait_shown_window() {
    local name=$1 seconds=${2:-20} id i
    for i in $(seq $((seconds * 10))); do
        id=$(find_window "$name")
        if [ -n "$id" ] && is_viewable "$id"; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
