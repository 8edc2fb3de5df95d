# A log that cannot be created ends the run with its message in a "Game Error" box and exit 0;
# a garbled config.ini reads as defaults.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data
write_config "[Game]" "mapname=maps/d01.blv"

mkdir "$WORK/run/console.log"  # a folder: the log file cannot be opened, even by root
start_viewer
box=$(wait_window "Game Error") || fail "no Game Error box for an unopenable log"
press_keys "$box" Return
wait_exit "$VIEWER_PID" 20 || fail "the run did not end after the box"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
rmdir "$WORK/run/console.log"

printf "[Game]\nmapname=maps/d01.blv\n\x00\xff[Game\n=debug\n\x80" >"$WORK/run/config.ini"
start_viewer
wait_log_line "$(cp1251 'Запуск игрового цикла..................')" || fail "garbled config.ini stopped the start"
kill -TERM "$VIEWER_PID"
wait_exit "$VIEWER_PID" 20 || fail "no clean end on SIGTERM"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
check_log_frame
echo ok
