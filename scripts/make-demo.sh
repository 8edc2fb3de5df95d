#!/usr/bin/env bash
# Fills a working directory with the sample archives and the overlay fonts:
# scripts/make-demo.sh <build-folder> <folder>
set -euo pipefail
build=$1
demo=$2
mkdir -p "$demo/data/fonts"
if [ -x "$build/tools/sampledata/sampledata" ]; then
    "$build/tools/sampledata/sampledata" "$demo/data"
fi
if [ -d "$build/fonts" ]; then
    cp "$build"/fonts/* "$demo/data/fonts/"
fi
