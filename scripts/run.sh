#!/usr/bin/env bash
# Installs what is needed, builds the viewer and runs it on the sample data in demo/.
# With no display it runs under Xvfb and saves a screenshot as demo/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=$root/build
"$root/scripts/build.sh" "$build" -DVOSTREL_TESTS=OFF

demo=$root/demo
"$root/scripts/make-demo.sh" "$build" "$demo"
cd "$demo"
# The demo starts on an outdoor sample map; press l in the viewer for the others.
[ -f config.ini ] || printf '[Game]\r\nmapname=maps/out01.odm\r\n' >config.ini
if [ -n "${DISPLAY:-}" ]; then
    exec "$build/vostrel"
fi

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" & pid=$!
    sleep "${DEMO_SECONDS:-5}"
    import -window root screenshot.png
    kill -TERM $pid
    # a viewer showing a message box does not take the quit request: end it after a while
    for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -KILL $pid 2>/dev/null || true
    wait $pid || true' _ "$build/vostrel"
echo "screenshot: $demo/screenshot.png"
echo "log: $demo/console.log"
