#!/usr/bin/env bash
# Kept for old habits: runs every fuzzer built in BUILD_DIR for SECONDS each
# through tools/fuzz.sh, which does the work.   usage: run_fuzzers.sh BUILD_DIR SECONDS
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build=$(realpath "$1")
exec "$(dirname "$(realpath "$0")")/../../tools/fuzz.sh" "$2" "$build"
