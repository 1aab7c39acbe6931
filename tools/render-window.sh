#!/usr/bin/env bash
# Renders each page of the real window to PNG files in the folder given, on Qt's offscreen
# platform: render-window.sh <output folder> [build folder, default build/].
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: render-window.sh <output folder> [build folder]}
build=${2:-$top/build}
ninja -C "$build" render_window >/dev/null
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/tools/render_window" "$out"
