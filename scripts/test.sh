#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: unit and GL tests and the
# end-to-end runs under Xvfb (with AddressSanitizer and UndefinedBehaviorSanitizer),
# the benchmarks once, and each fuzz target for a few seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build=$root/build-test
"$root/scripts/build.sh" "$build" -DVOSTREL_SANITIZE=ON -DVOSTREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# GL tests need a display; the end-to-end scripts start an Xvfb of their own.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

"$root/scripts/bench.sh"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-5}"
echo "all tests passed"
