# The start-up without a map: Escape in the start-up's dialog ends the run with "cannot load
# map"; archives without any map end it with "map files not found" and no dialog. Both show
# "Game Error", log the message and still shut down in order.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data

LOOP=$(cp1251 'Запуск игрового цикла..................')

# The run ends through the "Game Error" box with the message $1 logged.
expect_failure() {
    local box
    box=$(wait_shown_window "Game Error" 60) || fail "no Game Error box for $1"
    press_keys "$box" Return
    wait_exit "$VIEWER_PID" 30 || fail "the run did not end after $1"
    log_has_line "Error: $1" || fail "no log line for $1"
    [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after $1"
    check_log_frame
    log_has_line "$LOOP" && fail "the loop started after $1"
    return 0
}

start_viewer
dialog=$(wait_shown_window "Select Map" 60) || fail "no dialog at start-up"
press_keys "$dialog" Escape
expect_failure "cannot load map"

rm "$WORK/run/data/games.lod"
start_viewer
expect_failure "map files not found"
[ -z "$(find_window "Select Map")" ] || fail "a dialog opened without maps"
echo ok
