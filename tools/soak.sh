#!/usr/bin/env bash
# The full soak: a whole match (6000 cycles of 100 ms) of a recorded
# player's real traffic, looped with the cycle numbers advanced, with dropped,
# duplicated, reordered and truncated datagrams, garbage bursts, a referee
# call amid the visual messages and a 1.5 s server pause, against the
# player. Prints its figures: body-sense messages sent, decisions, holes and
# clashes, the faults, resident memory after cycle 600 and at the end, CPU
# time per cycle. Exits non-zero when the soak's checks fail.
#   usage: tools/soak.sh [BUILD_DIR] [CYCLES]     (defaults: build-soak, 6000)
set -u
cd "$(dirname "$(realpath "$0")")/.." || exit 1
build=${1:-build-soak}
cycles=${2:-6000}
case $cycles in '' | *[!0-9]*) echo "soak.sh: CYCLES must be a number" >&2; exit 2 ;; esac

if [ ! -x "$build/tests/e2e_tests" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS=ON >/dev/null &&
        cmake --build "$build" -j2 --target player e2e_tests >/dev/null ||
        { echo "soak.sh: cannot build $build/tests/e2e_tests" >&2; exit 1; }
fi
echo "soak: $cycles cycles, about $((cycles / 600 + 1)) minutes"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
SOAK_CYCLES=$cycles "$build/tests/e2e_tests" --gtest_filter='Soak.*' >"$log" 2>&1
status=$?
grep -E '^soak:' "$log"
if [ $status -ne 0 ]; then
    grep -E 'Failure|Expected|Which is|actual' "$log"
    echo "soak: FAILED"
else
    echo "soak: passed"
fi
exit $status
