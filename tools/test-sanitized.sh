#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# the folder given) and runs every test there. Any memory error, leak of ours or undefined
# behaviour fails the test that met it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-sanitize}
"$top/tools/ensure-packages.sh"
# The build runs the tests too, to list their cases, so the options hold from here on.
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIMOR_WERROR=ON \
  -DTAVIMOR_SANITIZE=address,undefined
ninja -C "$build" -j"${TAVIMOR_JOBS:-$(nproc)}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
