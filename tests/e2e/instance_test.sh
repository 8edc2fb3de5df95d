# A second copy is refused with a "Game Error" box and leaves console.log alone;
# a killed copy does not keep the lock.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data
write_config "[Game]" "mapname=maps/d01.blv"

start_viewer
first=$VIEWER_PID
wait_log_line "$(cp1251 'Запуск игрового цикла..................')" || fail "first copy did not reach its main loop"
cp "$WORK/run/console.log" "$WORK/log.before"

start_viewer
second=$VIEWER_PID
box=$(wait_window "Game Error") || fail "second copy showed no Game Error box"
cmp -s "$WORK/run/console.log" "$WORK/log.before" || fail "second copy touched console.log"
press_keys "$box" Return
wait_exit "$second" 20 || fail "second copy did not end after its box was answered"
[ "$EXIT_CODE" = 0 ] || fail "second copy exited with $EXIT_CODE"
cmp -s "$WORK/run/console.log" "$WORK/log.before" || fail "second copy touched console.log"

# The quit message ends the first copy through its main loop and shutdown.
kill -TERM "$first"
wait_exit "$first" 20 || fail "first copy did not end on SIGTERM"
[ "$EXIT_CODE" = 0 ] || fail "first copy exited with $EXIT_CODE"
check_log_frame

# A copy killed outright leaves no lock behind.
start_viewer
killed=$VIEWER_PID
wait_log_line "$(cp1251 'Запуск игрового цикла..................')" || fail "third copy did not start"
kill -KILL "$killed"
wait "$killed" 2>/dev/null || true
start_viewer
fourth=$VIEWER_PID
wait_log_line "$(cp1251 'Запуск игрового цикла..................')" || fail "lock stayed held after a kill"
kill -TERM "$fourth"
wait_exit "$fourth" 20 || fail "fourth copy did not end"
check_log_frame
echo "ok"
