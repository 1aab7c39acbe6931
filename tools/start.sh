#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quendral Tavimor. Without an Outlook profile of
# your own (~/.config/quendral-tavimor/profile) it opens the bundled demo profile.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/ensure-packages.sh"
"$top/tools/build.sh" "$top/build"
profile="${XDG_CONFIG_HOME:-$HOME/.config}/quendral-tavimor/profile"
if [ ! -f "$profile" ]; then
  echo "No profile at $profile: using the demo profile in $top/demo"
  export XDG_CONFIG_HOME="$top/demo/config"
fi
exec "$top/build/app/Tavimor"
