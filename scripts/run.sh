#!/usr/bin/env bash
# Set up a fresh Debian 12 machine, build the tracker and start it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
exec build/nebb-tracker
