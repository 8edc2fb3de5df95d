#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, seeds their corpora from the fixture builders and
# runs each for the given number of seconds (default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
build=$root/build-fuzz
CC=clang CXX=clang++ "$root/scripts/build.sh" "$build" -DVOSTREL_FUZZ=ON -DVOSTREL_WERROR=ON
corpus=$build/corpus
"$build/tests/fuzz/fuzz_seeds" "$corpus"
export ASAN_OPTIONS=detect_leaks=0
for target in "$build"/tests/fuzz/fuzz_*; do
    name=$(basename "$target")
    [ "$name" = fuzz_seeds ] && continue
    [ -x "$target" ] || continue
    mkdir -p "$corpus/$name"
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        "$corpus/$name" 2>"$build/$name.log" || { tail -50 "$build/$name.log"; exit 1; }
done
