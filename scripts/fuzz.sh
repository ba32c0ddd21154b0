#!/usr/bin/env bash
# Builds the fuzz targets with clang (folder build-fuzz) and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   long run: each target SECONDS (default 600),
#                                           FUZZ_JOBS of them at once (default 3), each
#                                           target in FUZZ_WORKERS processes (default 1;
#                                           FUZZ_WORKERS_<target> for one target)
#                                           sharing its corpus, niced
#   scripts/fuzz.sh --runs N [TARGET...]    long run: each target N executions
#   scripts/fuzz.sh --smoke                 every target over its seeds and fixtures, then
#                                           30 s of new input, all at once; what CI runs
#
# Seeds are written by the program's own writers (tarvex_fuzz_seeds); the hostile
# fixtures beside the tests (tests/*/fixtures/<target>) are read too. A finding stops
# its target, is kept in build-fuzz/fuzz/findings and fails the script. The corpus each
# target grows is kept in build-fuzz/fuzz/corpus for the next run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
out="$build/fuzz"

smoke=0
seconds=600
runs=
niceness=10
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  seconds=30
  niceness=0
  shift
elif [ "${1:-}" = "--runs" ] && [[ "${2:-}" =~ ^[0-9]+$ ]]; then
  runs=$2
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

"$root/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$out"/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

rm -rf "$out/seeds"
logs="$out/logs/$([ $smoke -eq 1 ] && echo smoke || echo long)"
mkdir -p "$out/findings" "$logs"

# A long run keeps no allocation stacks and fills no fresh memory: twice the executions
# a second; a finding's reproducer is run again with full reports.
long_asan=""
[ $smoke -eq 0 ] && long_asan=":malloc_context_size=0:max_malloc_fill_size=0"
# Freed memory is kept rather than given back to the system after every input: giving
# it back (and the page faults after it) took a quarter of the scene block's time.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:allocator_release_to_os_interval_ms=-1$long_asan}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
"$out/tarvex_fuzz_seeds" "$out/seeds" "$build/bin/Models"

# New input is kept as short as what the reader sees in use (a typed command line is
# short; a show of several scenes is long), so a long run spends its executions on the
# grammar rather than on copying long inputs; seeds and fixtures are read whole.
max_len_of() {
  case "$1" in
    color_codes) echo 64 ;;
    dropped_text | light_line | quick_colors) echo 512 ;;
    backdrop_picture | model_picture | show_file | tiff_file) echo 8192 ;;
    *) echo 2048 ;;
  esac
}

# A picture reader may meet a picture of tens of millions of pixels, which the sanitized
# build reads in seconds, more on a busy machine.
timeout_of() {
  case "$1" in
    backdrop_picture | model_picture | tiff_file) echo 120 ;;
    *) echo 30 ;;
  esac
}

# The show file's target carries the whole running program: checking for leaks after each
# input whose allocations do not balance scans its half a gigabyte of heap and halves its
# executions. Its long runs check when each process ends instead (a leak still fails the
# run, without a reproducer); the smoke run checks after every input.
leak_check_of() {
  if [ $smoke -eq 0 ] && [ "$1" = show_file ]; then echo 0; else echo 1; fi
}

run_target() {
  local t=$1 corpus="$out/corpus/$1" dirs=() workers_of="FUZZ_WORKERS_$1"
  local workers=${!workers_of:-${FUZZ_WORKERS:-1}}
  [ $smoke -eq 1 ] && workers=1
  mkdir -p "$corpus"
  [ -d "$out/seeds/$t" ] && dirs+=("$out/seeds/$t")
  while IFS= read -r d; do dirs+=("$d"); done < <(find "$root/tests" -type d -path "*/fixtures/$t")
  # First every seed, fixture and kept input once, then new input for the time given.
  # One input may take 2 GB at most.
  local rc=0 options=(-timeout="$(timeout_of "$t")" -rss_limit_mb=2048 -artifact_prefix="$out/findings/$t-"
    -detect_leaks="$(leak_check_of "$t")")
  local budget=(-max_total_time="$seconds")
  [ -n "$runs" ] && budget=(-runs="$runs")
  rm -f "$logs/$t".[0-9]*.log
  if nice -n "$niceness" "$out/fuzz_$t" "${options[@]}" -runs=0 "$corpus" "${dirs[@]}" >"$logs/$t.log" 2>&1; then
    # Workers after the first log to $t.2.log and on; each finds the others' new input
    # only when it starts, so they are best given the same long stretch.
    local pids=() w
    for ((w = 1; w <= workers; w++)); do
      local log="$logs/$t.log"
      [ "$w" -gt 1 ] && log="$logs/$t.$w.log"
      nice -n "$niceness" "$out/fuzz_$t" "${options[@]}" "${budget[@]}" -max_len="$(max_len_of "$t")" \
        -print_final_stats=1 "$corpus" "${dirs[@]}" >>"$log" 2>&1 &
      pids+=($!)
    done
    for w in "${pids[@]}"; do wait "$w" || rc=$?; done
  else
    rc=$?
  fi
  echo "$rc" >"$logs/$t.rc"
  # The processor time the target took, whatever else the machine was doing.
  # (times runs in this shell: in a pipe or $(...) it would see no children.)
  times >"$logs/$t.times"
  tail -1 "$logs/$t.times" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "cpu-seconds: %d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' >>"$logs/$t.log"
  rm -f "$logs/$t.times"
}

# One line per target: executions and executions per second (summed over its workers),
# the first worker's coverage, from libFuzzer, and the processor time of them all.
summary() {
  local t=$1 log="$logs/$1.log"
  local runs rate cov cpu
  local -a all=("$log")
  for w in "$logs/$t".[0-9]*.log; do [ -f "$w" ] && all+=("$w"); done
  stat_sum() {
    local f total=0 v
    for f in "${all[@]}"; do
      v=$(grep -ao "stat::$1: *[0-9]*" "$f" | grep -o '[0-9]*$' | tail -1 || true)
      total=$((total + ${v:-0}))
    done
    echo "$total"
  }
  runs=$(stat_sum number_of_executed_units)
  rate=$(stat_sum average_exec_per_sec)
  cov=$(grep -aE '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*' || true)
  cpu=$(grep -ao 'cpu-seconds: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  printf '%-18s %12s runs %8s exec/s %7s cpu-s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "${cpu:-?}" "${cov:-}"
}

jobs_at_once=${FUZZ_JOBS:-3}
[ $smoke -eq 1 ] && jobs_at_once=${#targets[@]}
running=0
for t in "${targets[@]}"; do
  if [ ! -f "$out/fuzz_$t" ]; then
    echo "No fuzz target $t" >&2
    exit 2
  fi
  while [ "$running" -ge "$jobs_at_once" ]; do
    wait -n || true
    running=$(jobs -pr | wc -l)
  done
  rm -f "$logs/$t.rc"
  run_target "$t" &
  running=$((running + 1))
done
wait
failed=()
for t in "${targets[@]}"; do
  [ "$(cat "$logs/$t.rc" 2>/dev/null)" = 0 ] || failed+=("$t")
  summary "$t"
done

if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "--- fuzz_$t found a problem (log $logs/$t.log):" >&2
    grep -ahE 'ERROR|broken promise|runtime error|SUMMARY|Test unit written' "$logs/$t".*log | head -20 >&2
  done
  exit 1
fi
