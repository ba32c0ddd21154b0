#!/usr/bin/env bash
# Builds the program, the tests and the benchmarks with AddressSanitizer and UBSan into
# build-asan/ (CMake option TVX_SANITIZE), runs every test under them, then every
# benchmark briefly, all in one process one after another, so that what one leaves behind
# meets the next. The first report ends the program at fault and fails the script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)" --timeout 900
# A short run of each: the sanitizers look for faults, not for speed.
./bin/tarvex_bench --benchmark_min_time="${BENCH_MIN_TIME:-0.001}" --benchmark_format=console
