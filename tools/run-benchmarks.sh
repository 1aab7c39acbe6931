#!/usr/bin/env bash
# Builds and runs every benchmark: run-benchmarks.sh [--large] [build folder].
#
# The window's benchmarks run twice: shown on a real X server (Xvfb), and on Qt's offscreen
# platform. --large adds the search over 200,000 e-mails (several minutes, some GB of memory)
# and that over 100,000 .msg files.
# The generated mail stores are kept between runs in $TAVIMOR_BENCH_DATA, else in bench-data
# beside the checkout. The search benchmark runs GMime alone over the same stores itself; for
# that reader on its own there is bench/bare_gmime_reader. The read-ahead benchmark compares
# with an older build: set TAVIMOR_BEFORE_BUILD to its build folder, else it is skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
large=()
for argument in "$@"; do
  case $argument in
    --large) large=(--large) ;;
    *) build=$argument ;;
  esac
done
data=${TAVIMOR_BENCH_DATA:-$(dirname "$top")/bench-data}
ninja -C "$build" -j2 >/dev/null
for program in "$build"/bench/*_bench; do
  name=$(basename "$program")
  arguments=()
  if [[ $name == mail_search_bench || $name == msg_search_bench ]]; then
    arguments=(--data "$data" "${large[@]}")
  fi
  if [[ $name == read_ahead_bench ]]; then
    if [[ -z ${TAVIMOR_BEFORE_BUILD:-} ]]; then
      echo "== $name skipped: TAVIMOR_BEFORE_BUILD names no build to compare with"
      continue
    fi
    arguments=(--before "$TAVIMOR_BEFORE_BUILD" --data "$data" "${large[@]}")
  fi
  echo "== $name, shown on Xvfb"
  env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "${arguments[@]}"
  echo "== $name, offscreen"
  QT_QPA_PLATFORM=offscreen "$program" "${arguments[@]}"
done
