#!/usr/bin/env bash
# Replays every kept reproducer (fuzz/<target>/regressions/) and the seed
# corpus of each fuzz target, then fuzzes each for the given number of
# seconds under AddressSanitizer and UndefinedBehaviorSanitizer, with an
# input slower than 1 s or an allocation above 256 MB counted as a failure.
# Usage: fuzz/run.sh [seconds per target, default 30] [target...]
# Needs build-fuzz (scripts/test.sh configures and builds it). New inputs
# the fuzzer finds go to build-fuzz/fuzz-work/<target>; a failing input is
# written there as crash-*, timeout-* or oom-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(song_file sample ogg_resealed image)
build=build-fuzz
limits=(-timeout=1 -rss_limit_mb=256 -malloc_limit_mb=256 -max_len=16384)
# A small quarantine keeps the resident size a measure of what the code holds.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in "${targets[@]}"; do
  binary=$build/fuzz/fuzz_$target
  work=$build/fuzz-work/$target
  mkdir -p "$work"
  regressions=(fuzz/$target/regressions/*)
  if [ -e "${regressions[0]}" ]; then
    "$binary" "${limits[@]}" "${regressions[@]}" >"$work/replay.log" 2>&1 ||
      { cat "$work/replay.log"; echo "fuzz $target: a kept reproducer fails"; exit 1; }
  fi
  "$binary" "${limits[@]}" -runs=0 "$build/fuzz-corpus/$target" >"$work/seeds.log" 2>&1 ||
    { cat "$work/seeds.log"; echo "fuzz $target: a seed fails"; exit 1; }
  "$binary" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" \
    "$work" "$build/fuzz-corpus/$target" >"$work/fuzz.log" 2>&1 ||
    { tail -n 60 "$work/fuzz.log"; echo "fuzz $target: failed, input kept in $work"; exit 1; }
  echo "fuzz $target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/fuzz.log" |
    grep -o '[0-9]*$') runs in ${seconds} s, $(grep -o 'cov: [0-9]*' "$work/fuzz.log" | tail -n 1)"
done
