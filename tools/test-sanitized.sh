#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or the folder given) and runs the whole suite there, but for the install tests,
# which check packaging files rather than code. Any memory error, leak of ours or undefined
# behaviour fails the test that met it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-sanitize}
"$top/tools/ensure-packages.sh"
# The build runs the tests too, to list their cases, so the options hold from here on. Qt is
# built without frame pointers: only the slow unwinder gives the whole stack of a leak, which the
# suppressions match on.
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIMOR_WERROR=ON \
  -DTAVIMOR_SANITIZE=address,undefined
mapfile -t programs < <(ninja -C "$build" -t targets all | sed -n 's/^\(test_[a-z_]*\): .*/\1/p' |
  grep -v '^test_install$' | sort -u)
ninja -C "$build" -j"${TAVIMOR_JOBS:-$(nproc)}" "${programs[@]}" Tavimor make-pst
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -E '^InstalledFiles\.|_NOT_BUILT$'
# The real program closed during searches of a store directory and of a .pst: a worker still
# reading as the program's statics go shows here as a use after free.
"$top/tools/exit-during-search.py" "$build/app/Tavimor" "$build/tools/make-pst"
