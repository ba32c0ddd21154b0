#!/usr/bin/env bash
# Pictures of the program on a real screen, for people to look at (not tests; CI does
# not run them).
#
#   scripts/screenshots.sh [FOLDER] [SCENE-FILTER]
#
# Builds the program tarvex_screenshots, starts a virtual screen of its own (Xvfb, with
# the openbox window manager when it is installed, so windows have frames and sheets),
# runs the scenes and saves their pictures into FOLDER (default build/screenshots).
# SCENE-FILTER picks scenes by name, as a GoogleTest filter (e.g. '*Studio*').
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(realpath -m "${1:-$root/build/screenshots}")"
filter="${2:-*}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$root/build" -j"${JOBS:-$(nproc)}" --target tarvex_screenshots
mkdir -p "$folder"

# A display number nobody uses (or TVX_SCREENSHOT_DISPLAY).
display="${TVX_SCREENSHOT_DISPLAY:-90}"
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1366x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
if command -v openbox >/dev/null; then
  DISPLAY=":$display" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi

DISPLAY=":$display" QT_QPA_PLATFORM=xcb TVX_SCREENSHOT_DIR="$folder" \
  "$root/build/bin/tarvex_screenshots" --gtest_filter="$filter"
echo "Pictures in $folder:"
ls "$folder"
