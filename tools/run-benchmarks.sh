#!/usr/bin/env bash
# Builds and runs every benchmark on Qt's offscreen platform: run-benchmarks.sh [build folder].
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
ninja -C "$build" >/dev/null
for program in "$build"/bench/*_bench; do
  echo "== $(basename "$program")"
  QT_QPA_PLATFORM=offscreen "$program"
done
