#!/usr/bin/env bash
# Set up a fresh Debian 12 machine, build the tracker and start it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
# Only the program and its data folder: the tests and benchmarks are for
# scripts/test.sh.
cmake --build build --target nebb-tracker assets
exec build/nebb-tracker
