#!/usr/bin/env bash
# Builds the player and runs every test: ./test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
build=${1:-build-test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
