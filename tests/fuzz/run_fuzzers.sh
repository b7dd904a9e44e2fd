#!/usr/bin/env bash
# Runs every fuzzer built in BUILD_DIR for a bounded time each, starting from
# the seed inputs in tests/fuzz/corpus/<fuzzer>/ when there are any.
# Exits non-zero when a fuzzer finds a crash, a hang or a leak, or when none
# was built.   usage: run_fuzzers.sh BUILD_DIR SECONDS
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
count=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    if [ ! -f "$fuzzer" ] || [ ! -x "$fuzzer" ]; then continue; fi
    name=$(basename "$fuzzer")
    count=$((count + 1))
    corpus="$work/$name"
    mkdir -p "$corpus"
    if [ -d "$here/corpus/$name" ]; then
        cp "$here/corpus/$name"/* "$corpus"/ 2>/dev/null
    fi
    log="$work/$name.log"
    echo "== $name (${seconds}s)"
    if "$fuzzer" -max_total_time="$seconds" -timeout=10 -close_fd_mask=1 \
        -artifact_prefix="$artifacts/$name-" "$corpus" >"$log" 2>&1; then
        grep -E "^Done [0-9]+ runs" "$log" | tail -1
    else
        echo "$name FAILED; the input is in $artifacts/"
        tail -60 "$log"
        status=1
    fi
done

if [ "$count" -eq 0 ]; then
    echo "no fuzzers found in $build/tests/fuzz" >&2
    exit 1
fi
exit $status
