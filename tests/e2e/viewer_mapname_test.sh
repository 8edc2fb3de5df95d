# A "mapname" that loads: no dialog at start-up, the depth and driver lines in order before the
# map; 'l' opens "Select Map" inside the run with that map preselected, so Enter loads it anew;
# Escape ends the run. An outdoor name typed in capitals loads as an outdoor map, keeps its
# capitals, and is not found in the list, which then preselects its first entry.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data

TITLE="Might&Magic6-8 map viewer by Kelmo"
LOOP=$(cp1251 'Запуск игрового цикла..................')

# The five lines of the start-up's driver report, then the map's own first line.
check_driver_lines() {
    local map_line=$1 i
    mapfile -t lines < <(tr -d '\r' <"$WORK/run/console.log")
    for i in "${!lines[@]}"; do
        [[ ${lines[$i]} == "Z-buffer : "* ]] && break
    done
    [[ ${lines[$i]} =~ ^Z-buffer\ :\ [1-9][0-9]*\ bits$ ]] || fail "no depth line: ${lines[$i]}"
    [[ ${lines[$((i + 1))]} == "GL_VENDOR: "?* ]] || fail "line after the depth: ${lines[$((i + 1))]}"
    [[ ${lines[$((i + 2))]} == "GL_RENDERER: "?* ]] || fail "no renderer line: ${lines[$((i + 2))]}"
    [[ ${lines[$((i + 3))]} == "GL_VERSION: "?* ]] || fail "no version line: ${lines[$((i + 3))]}"
    [[ ${lines[$((i + 4))]} == "GL_EXTENSIONS: "?* ]] || fail "no extensions line"
    [ "${lines[$((i + 5))]}" = "$map_line" ] || fail "after the driver lines: ${lines[$((i + 5))]}"
}

write_config "[Game]" "mapname=maps/d02.blv"
start_viewer
main=$(wait_window "$TITLE" 30) || fail "no main window"
wait_log_line "$LOOP" 60 || fail "the main loop did not start"
[ -z "$(find_window "Select Map")" ] || fail "a dialog opened for a map that loads"
check_driver_lines "Load map maps/d02.blv"

press_keys "$main" l
dialog=$(wait_shown_window "Select Map" 30) || fail "'l' opened no dialog"
press_keys "$dialog" Return
wait_log_count "Load map maps/d02.blv" 2 30 || fail "Enter did not load the preselected map anew"
wait_window_gone "Select Map" 10 || fail "the dialog stayed"
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the run ended after the dialog"

press_keys "$main" Escape
wait_exit "$VIEWER_PID" 30 || fail "Escape did not end the run"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
check_log_frame

write_config "[Game]" "mapname=MAPS/OUT01.ODM"
start_viewer
main=$(wait_window "$TITLE" 30) || fail "no main window on the second run"
wait_log_line "$LOOP" 60 || fail "the main loop did not start on the second run"
check_driver_lines "Load ODM map MAPS/OUT01.ODM"
press_keys "$main" l
dialog=$(wait_shown_window "Select Map" 30) || fail "'l' opened no dialog on the second run"
press_keys "$dialog" Return
wait_log_line "Load map maps/d01.blv" 30 || fail "the first entry was not preselected"
press_keys "$main" Escape
wait_exit "$VIEWER_PID" 30 || fail "Escape did not end the second run"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE on the second run"
check_log_frame
echo ok
