#!/usr/bin/env bash
# Renders the profile tool and its search for Outlook files to PNG files in the folder given, on
# a real X server (Xvfb) and a Spanish desktop: render-profile-tool.sh <output folder> [build
# folder, default build/]. The search's disk holds copies of ../shared/pst when it is there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: render-profile-tool.sh <output folder> [build folder]}
build=${2:-$top/build}
ninja -C "$build" render_profile_tool >/dev/null
mkdir -p "$out"
samples=()
if [[ -d $top/../shared/pst ]]; then samples=("$top/../shared/pst"); fi
env -u QT_QPA_PLATFORM LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8 LANGUAGE=es \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/render_profile_tool" "$out" "${samples[@]}"
