#!/usr/bin/env bash
# Runs every fuzz target (visual, body-sense, aural, init reply, parameter
# file, formation file, the coach's intake, and any other tests/fuzz/fuzz_*.cpp) under
# AddressSanitizer and UndefinedBehaviorSanitizer for SECONDS each. Each target first replays its kept crash inputs
# (tests/fuzz/regressions/<target>/) and then fuzzes from its seed inputs
# (tests/fuzz/corpus/<target>/). A new crashing input is copied into
# tests/fuzz/regressions/<target>/, so that every later run replays it.
# Builds the targets with clang++ into BUILD_DIR first when they are missing.
# Exits non-zero when a target crashed, hung or leaked.
#   usage: tools/fuzz.sh SECONDS [BUILD_DIR]     (BUILD_DIR: build-fuzz)
set -u
cd "$(dirname "$(realpath "$0")")/.." || exit 1
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 SECONDS [BUILD_DIR]" >&2
    exit 2
fi
seconds=$1
build=${2:-build-fuzz}
case $seconds in '' | *[!0-9]* | 0) echo "fuzz.sh: SECONDS must be a positive whole number" >&2; exit 2 ;; esac

targets=(fuzz_see fuzz_sensebody fuzz_hear fuzz_init fuzz_paramfile fuzz_formation fuzz_coach)
missing=false
for t in "${targets[@]}"; do [ -x "$build/tests/fuzz/$t" ] || missing=true; done
if $missing; then
    command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (tools/install-deps.sh --fuzz)" >&2; exit 1; }
    cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSANITIZE=address,undefined -DBUILD_FUZZERS=ON -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null &&
        cmake --build "$build" -j2 >/dev/null || { echo "fuzz.sh: cannot build the fuzz targets" >&2; exit 1; }
fi

# Any further target built beside them runs too.
for f in "$build"/tests/fuzz/fuzz_*; do
    name=$(basename "$f")
    [ -f "$f" ] && [ -x "$f" ] && [[ " ${targets[*]} " != *" $name "* ]] && targets+=("$name")
done

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

status=0
for t in "${targets[@]}"; do
    fuzzer=$build/tests/fuzz/$t
    if [ ! -x "$fuzzer" ]; then
        echo "$t: not built"
        status=1
        continue
    fi
    kept=tests/fuzz/regressions/$t
    if [ -d "$kept" ] && [ -n "$(ls -A "$kept")" ]; then
        if ! "$fuzzer" -close_fd_mask=3 "$kept"/* >"$work/$t.replay" 2>&1; then
            echo "$t: a kept crash input fails again"
            tail -40 "$work/$t.replay"
            status=1
            continue
        fi
    fi
    corpus=$work/$t
    mkdir -p "$corpus"
    [ -d "tests/fuzz/corpus/$t" ] && cp "tests/fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null
    log=$work/$t.log
    start=$(date +%s)
    if "$fuzzer" -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 \
        -artifact_prefix="$artifacts/$t-" "$corpus" >"$log" 2>&1; then
        runs=$(grep -oE "^Done [0-9]+ runs" "$log" | tail -1 | grep -oE "[0-9]+")
        echo "$t: ${runs:-?} runs in $(( $(date +%s) - start )) s, no crash"
    else
        mkdir -p "$kept"
        for a in "$artifacts/$t-"*; do
            [ -f "$a" ] || continue
            cp "$a" "$kept/" && echo "$t: crash input kept as $kept/$(basename "$a")"
            rm -f "$a"
        done
        echo "$t: FAILED"
        grep -E "ERROR|SUMMARY|#[0-9]+ " "$log" | head -30
        status=1
    fi
done
exit $status
