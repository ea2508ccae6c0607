#!/usr/bin/env bash
# Set up a fresh Debian 12 machine, build, and run every test: the release
# build (unit tests and the real program under Xvfb), then the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets built with clang: every kept reproducer and seed, and a short run each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEBB_SANITIZE=ON -DNEBB_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E program_

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNEBB_FUZZ=ON -DNEBB_SANITIZE=ON -DNEBB_DESKTOP=OFF -DNEBB_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz
bash fuzz/run.sh 30
