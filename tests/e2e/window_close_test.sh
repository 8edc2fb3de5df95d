# The window's close box asks "Are you sure you want to quit?" in "Confirm Exit": No keeps the
# run going with its window, Yes ends it through the main loop and the whole shutdown.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data

TITLE="Might&Magic6-8 map viewer by Kelmo"
start_viewer
main=$(wait_window "$TITLE" 30) || fail "no main window"
pass_start_up || fail "the main loop did not start"

request_close "$main"
box=$(wait_window "Confirm Exit" 30) || fail "no Confirm Exit box"
press_keys "$box" Escape  # No
for i in $(seq 100); do
    [ -z "$(find_window "Confirm Exit")" ] && break
    sleep 0.1
done
[ -z "$(find_window "Confirm Exit")" ] || fail "the box stayed after No"
sleep 1
kill -0 "$VIEWER_PID" 2>/dev/null || fail "No ended the run"
[ -n "$(find_window "$TITLE")" ] || fail "No closed the window"
log_has_line "Log shutdown" && fail "No shut the viewer down"

request_close "$main"
box=$(wait_window "Confirm Exit" 30) || fail "no Confirm Exit box the second time"
press_keys "$box" Return  # Yes, the default
wait_exit "$VIEWER_PID" 20 || fail "Yes did not end the run"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
check_log_frame
log_has_line "Destroy window........................." || fail "the window was not released"
echo ok
