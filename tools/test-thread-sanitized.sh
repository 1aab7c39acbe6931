#!/usr/bin/env bash
# Builds the stand-in's tests, whose stores are read ahead on worker threads, the data files'
# records kept from those threads, and the text tests, whose slices are converted and whose lists'
# next rooms are mapped on helper threads, with ThreadSanitizer into build-tsan/ (or the folder
# given) and runs them there; any data race or lock-order inversion fails the test that met it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-tsan}
"$top/tools/ensure-packages.sh"
# GLib's slice allocator hands memory between threads through locks the sanitizer cannot see
# (GLib is not built with it); plain malloc it can. GCC's flow analysis under the sanitizer
# reports overlapping copies inside libstdc++ that cannot happen, so warnings stay warnings here.
export G_SLICE=always-malloc
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIMOR_WERROR=OFF \
  -DTAVIMOR_SANITIZE=thread
ninja -C "$build" -j"${TAVIMOR_JOBS:-$(nproc)}" test_standin test_pst_store test_text
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -R '^(StandInTest|ReadAheadTest|ReadAheadTimingTest|ReadAheadFoldersTest|OpenStoresTest|KeptRecords|Utf8Slices|TextList)\.'
