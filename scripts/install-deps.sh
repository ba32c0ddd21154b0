#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# screenshot path need and this machine lacks. Quiet and idempotent.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-image-formats-plugins libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpixman-1-dev
  fonts-dejavu-core
  libmagick++-dev libjpeg-dev libtiff-dev
  clang libclang-rt-dev
  xvfb xauth openbox imagemagick poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" 2>&1 >/dev/null | { grep -v '^debconf: ' >&2 || true; }
