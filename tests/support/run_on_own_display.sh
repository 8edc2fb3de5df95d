#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own, for tests that need the input focus: on a
# shared display another test's window can take it at any moment.
#   bash run_on_own_display.sh <command> [arguments...]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/own_display.sh"
log=$(mktemp "${TMPDIR:-/tmp}/vostrel-xvfb-XXXXXX")
XVFB_PID=
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -f "$log"' EXIT
if ! start_own_display "$log"; then
    echo "no Xvfb display could be started" >&2
    cat "$log" >&2
    exit 1
fi
"$@"
status=$?
exit $status
