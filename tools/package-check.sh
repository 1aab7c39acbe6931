#!/usr/bin/env bash
# Makes the Debian package from the build folder given (default build/) and checks it with
# lintian; installs it; starts the program of every desktop entry it holds, on a virtual X
# display with a copy of the demo profile, until a window titled as the entry shows; closes that
# window as a user would and checks the exit status; checks that every program of the package
# was started so; removes the package and checks that /usr is as before. Needs root, or sudo.
# The desktop entries and the metainfo are validated by the tests, on the same install rules.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# Run under xvfb-run for one desktop entry: start its program, wait for its window, close it.
if [ "${1:-}" = --run-entry ]; then
  entry=$2
  name=$(sed -n 's/^Name=//p' "$entry" | head -1)
  program=$(sed -n 's/^Exec=//p' "$entry" | head -1 | cut -d' ' -f1)
  [ -x "/usr/bin/$program" ] || { echo "$entry starts $program, which is not in /usr/bin"; exit 1; }
  "/usr/bin/$program" &
  pid=$!
  if ! window=$("$top/tools/x11_window.py" wait "$name" 30); then
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  "$top/tools/x11_window.py" close "$window"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$program did not end within 10 s of its window's close"
    kill -9 "$pid"
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  echo "$program: window \"$name\" shown and closed, exit status $status"
  exit "$status"
fi

build=$(realpath -m "${1:-$top/build}")
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
deb=$("$top/tools/package.sh" "$build")
package=$(dpkg-deb --field "$deb" Package)
echo "== $deb"
dpkg-deb --field "$deb" Version Depends Recommends
# The program reads every .pst and .ost itself; libpff is the tests' reader, never the package's.
# No "| grep -q" under pipefail here: grep leaves at the first match, and a writer that has
# more to write then dies of SIGPIPE, which fails the pipeline at random.
if [[ $(dpkg-deb --field "$deb" Depends) == *libpff* ]]; then
  echo "the package depends on libpff"
  exit 1
fi
echo "== lintian"
lintian --info "$deb"

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "$package is installed already: remove it first, so that its removal can be checked"
  exit 1
fi
work=$(mktemp -d)
remove() { DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y "$package"; }
trap 'remove >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
find /usr -xdev | sort >"$work/usr-before"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "$deb"
dpkg -L "$package" | sort >"$work/files"
for program in $(grep '^/usr/bin/' "$work/files"); do
  if ldd "$program" | grep libpff; then
    echo "$program links libpff"
    exit 1
  fi
done

# The programs run on a copy of the demo, as a user of their own, so that nothing they write
# lands in the clone or in root's home.
cp -r "$top/demo" "$work/demo"
mkdir "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
entries=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files" || true)
[ -n "$entries" ] || { echo "the package holds no desktop entry"; exit 1; }
started=()
for entry in $entries; do
  echo "== $entry"
  started+=("/usr/bin/$(sed -n 's/^Exec=//p' "$entry" | head -1 | cut -d' ' -f1)")
  env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/demo/config" \
    XDG_RUNTIME_DIR="$work/runtime" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$top/tools/package-check.sh" --run-entry "$entry"
done
for program in $(grep '^/usr/bin/' "$work/files"); do
  if [[ " ${started[*]} " != *" $program "* ]]; then
    echo "$program has no desktop entry, so this check never started it"
    exit 1
  fi
done

remove
find /usr -xdev | sort >"$work/usr-after"
if ! diff "$work/usr-before" "$work/usr-after"; then
  echo "installing and removing $package changed /usr"
  exit 1
fi
echo "== $package installed, started, closed and removed without a trace in /usr"
