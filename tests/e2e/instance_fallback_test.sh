# With $XDG_RUNTIME_DIR set but unusable the guard falls back to the per-user lock file in the
# temp folder, so a second copy is still refused; with neither usable both copies run, and
# each says on stderr that it runs unguarded.
source "$(dirname "$0")/lib.sh"
start_display
install_sample_data
write_config "[Game]" "mapname=maps/d01.blv"
LOOP=$(cp1251 'Запуск игрового цикла..................')

# A folder that does not exist: no lock file can be made there, not even by root.
export XDG_RUNTIME_DIR=$WORK/no-such-folder
export TMPDIR=$WORK/tmp
mkdir -p "$TMPDIR"

start_viewer
first=$VIEWER_PID
wait_log_line "$LOOP" || fail "first copy did not reach its main loop"
ls "$TMPDIR"/Vostrel-*.lock >/dev/null 2>&1 || fail "no lock file in the temp folder"
start_viewer
second=$VIEWER_PID
box=$(wait_window "Game Error") || fail "second copy was not refused"
press_keys "$box" Return
wait_exit "$second" 20 || fail "second copy did not end after its box"
kill -TERM "$first"
wait_exit "$first" 20 || fail "first copy did not end on SIGTERM"
check_log_frame

export TMPDIR=$WORK/no-such-temp
rm "$WORK/run/console.log"
start_viewer
first=$VIEWER_PID
wait_log_line "$LOOP" || fail "unguarded copy did not start"
grep -q "running without the single-instance guard" "$WORK/viewer.out" || fail "no word of running unguarded"
rm "$WORK/run/console.log"
start_viewer
second=$VIEWER_PID
wait_log_line "$LOOP" || fail "second unguarded copy did not start"
[ -z "$(find_window "Game Error")" ] || fail "an unguarded copy was refused"
kill -TERM "$first" "$second"
wait_exit "$first" 20 || fail "first unguarded copy did not end"
wait_exit "$second" 20 || fail "second unguarded copy did not end"
echo ok
