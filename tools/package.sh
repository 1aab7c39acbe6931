#!/usr/bin/env bash
# Builds into build/ (or the folder given) and makes the Debian package from the install rules;
# prints the package's file name.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build}")
"$top/tools/build.sh" "$build" >&2
(cd "$build" && cpack -G DEB >&2)
setting() { sed -n "s/^set($1 \"\(.*\)\")\$/\1/p" "$build/CPackConfig.cmake"; }
ls "$build/package/$(setting CPACK_PACKAGE_NAME)_$(setting CPACK_PACKAGE_VERSION)_"*.deb
