#!/usr/bin/env bash
# Builds the tests of the readers and of the layers below the window with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (or the folder given) and runs them. Any memory
# error, leak of ours or undefined behaviour fails the test that met it.
#
# The areas with Qt widgets (window, discovery, contacts, mail, saving, prompt, profile_tool,
# language, install) are left out for now: under the sanitizers they stop on a vptr check where
# the memo calls the loader that QScintilla made, and LeakSanitizer reports memory Qt allocated,
# whose stacks are cut short. TAVIMOR_SANITIZED_AREAS names the areas to build and run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-sanitize}
areas=${TAVIMOR_SANITIZED_AREAS:-text com directory_store pst_store pst_writer standin fuzz_inputs}
"$top/tools/ensure-packages.sh"
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIMOR_WERROR=ON \
  -DTAVIMOR_SANITIZE=address,undefined
targets=()
for area in $areas; do targets+=("test_$area"); done
ninja -C "$build" -j"${TAVIMOR_JOBS:-$(nproc)}" "${targets[@]}"
failed=0
for area in $areas; do
  echo "== test_$area under AddressSanitizer and UndefinedBehaviorSanitizer"
  (cd "$build/tests" && "./test_$area" --gtest_brief=1) || failed=1
done
exit $failed
