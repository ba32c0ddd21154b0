#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, no display needed),
# then again under the sanitizers, then the fuzz smoke run.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300
# Every test again, and every benchmark briefly, under AddressSanitizer and UBSan.
"$root/scripts/sanitize.sh"
# Every reader of outside input over its seeds and hostile fixtures, and 30 s of new input.
"$root/scripts/fuzz.sh" --smoke
