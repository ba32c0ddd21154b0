#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarvex 3.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build.sh"
exe="$root/build/bin/tarvex3"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Tarvex 3 under Xvfb (a virtual screen)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" "$@"
fi
exec "$exe" "$@"
