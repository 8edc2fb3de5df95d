# An empty "mapname": the start-up's "Select Map" dialog, placed by its rule on the 1280x1024
# screen; the arrow keys and Enter choose a map. During the run 'l' opens it again: Escape,
# the close box and Cancel change nothing, a double-click and OK load the entry; the main
# window's close box still asks while the dialog is open; a quit request ends dialog and run.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data

TITLE="Might&Magic6-8 map viewer by Kelmo"
LOOP=$(cp1251 'Запуск игрового цикла..................')

# Opens the dialog from the main window; prints its id.
open_dialog() {
    press_keys "$main" l >&2
    wait_shown_window "Select Map" 30
}

# Clicks at ($2, $3) inside window $1, $4 times.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.3
    xdotool click --repeat "${4:-1}" --delay 80 1
}

loads() { count_log_lines "Load map $1"; }

start_viewer
main=$(wait_window "$TITLE" 30) || fail "no main window"
dialog=$(wait_shown_window "Select Map" 60) || fail "no dialog at start-up"
wait_log_line "LodFile::LoadFile: file  not found" 10 || fail "no line for the empty name"
log_has_line "$LOOP" && fail "the loop started before a map was chosen"
# No window manager, so the outer size is the client's: x = (1280 - 231) / 4, y = (1024 - 596) / 2.
geometry=$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}')
[ "$geometry" = "231x596+262+214" ] || fail "dialog geometry $geometry"

press_keys "$dialog" Down Down Up Down Return
wait_log_line "Load map maps/d03.blv" 30 || fail "the keys did not choose the third entry"
wait_log_line "$LOOP" 60 || fail "the main loop did not start"
wait_window_gone "Select Map" 10 || fail "the dialog stayed"

dialog=$(open_dialog) || fail "'l' opened no dialog"
request_close "$main"  # the main window's messages still reach its procedure
box=$(wait_shown_window "Confirm Exit" 30) || fail "no Confirm Exit box while the dialog was open"
press_keys "$box" Escape  # No
wait_window_gone "Confirm Exit" 10 || fail "the box stayed after No"
[ -n "$(find_window "Select Map")" ] || fail "the box closed the dialog"
press_keys "$dialog" Escape
wait_window_gone "Select Map" 10 || fail "Escape did not close the dialog"

dialog=$(open_dialog) || fail "'l' opened no dialog"
request_close "$dialog"
wait_window_gone "Select Map" 10 || fail "the close box did not close the dialog"

dialog=$(open_dialog) || fail "'l' opened no dialog"
click_at "$dialog" 182 50  # Cancel
wait_window_gone "Select Map" 10 || fail "Cancel did not close the dialog"
sleep 0.5
kill -0 "$VIEWER_PID" 2>/dev/null || fail "cancelling ended the run"
[ "$(loads maps/d03.blv)" = 1 ] || fail "cancelling loaded a map"
[ "$(loads maps/d01.blv)" = 0 ] || fail "cancelling loaded a map"

dialog=$(open_dialog) || fail "'l' opened no dialog"
click_at "$dialog" 50 20 2  # the first entry
wait_log_line "Load map maps/d01.blv" 30 || fail "the double-click loaded nothing"
wait_window_gone "Select Map" 10 || fail "the double-click left the dialog open"

dialog=$(open_dialog) || fail "'l' opened no dialog"
click_at "$dialog" 182 22  # OK, with the current map preselected
wait_log_count "Load map maps/d01.blv" 2 30 || fail "OK did not load the preselected map"

press_keys "$main" Escape
wait_exit "$VIEWER_PID" 30 || fail "Escape did not end the run"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
check_log_frame

# SIGTERM while the dialog is open: the dialog ends as Cancel, the run through its shutdown.
start_viewer
main=$(wait_window "$TITLE" 30) || fail "no main window on the second run"
pass_start_up 60 || fail "the main loop did not start on the second run"
dialog=$(open_dialog) || fail "'l' opened no dialog on the second run"
kill -TERM "$VIEWER_PID"
wait_exit "$VIEWER_PID" 30 || fail "a quit request did not end the dialog and the run"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after the quit request"
check_log_frame
echo ok
