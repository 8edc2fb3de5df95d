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
if [ -n "${DISPLAY:-}" ]; then
    exec "$build/vostrel"
fi

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" & pid=$!
    sleep "${DEMO_SECONDS:-5}"
    import -window root screenshot.png
    kill -TERM $pid; wait $pid' _ "$build/vostrel"
echo "screenshot: $demo/screenshot.png"
echo "log: $demo/console.log"
