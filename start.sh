#!/usr/bin/env bash
# Starts a team of eleven players against a server and stays in the
# foreground while they play: ./start.sh [-h HOST] [-p PORT] [-t TEAM]
# [-v VERSION] [-P PLAY] (-b only builds the player). VERSION is the
# protocol version the players announce: 14 (the default) learns the
# server's parameters and the player types; 6 plays with the shipped
# server.conf alone. PLAY is the team's play: modern (the default with
# version 14) or classic (the default with version 6).
# Player 1 is the goalkeeper. Builds the player first when needed
# (PLAYER_BIN names a ready binary instead). Interrupting or terminating the
# script stops every player it started.
set -u

usage() {
    echo "usage: $0 [-h HOST] [-p PORT] [-t TEAM] [-v VERSION] [-P PLAY] | $0 -b" >&2
    exit 2
}

host=localhost
port=6000
team=""
version=14
play=""
build_only=false
while getopts "h:p:t:v:P:b" opt; do
    case $opt in
        h) host=$OPTARG ;;
        p) port=$OPTARG ;;
        t) team=$OPTARG ;;
        v) version=$OPTARG ;;
        P) play=$OPTARG ;;
        b) build_only=true ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 0 ] || usage

player=${PLAYER_BIN:-}
if [ -n "$player" ]; then
    player=$(realpath "$player") || exit 1
fi

# The players read server.conf (and the formation files) from the working
# directory: the repository root holds them.
cd "$(dirname "$(realpath "$0")")" || exit 1

if [ -z "$player" ]; then
    # Only what building the player needs: test and fuzz packages are not
    # wanted to start a team.
    if ! command -v cmake >/dev/null || ! command -v make >/dev/null || ! command -v c++ >/dev/null; then
        tools/install-deps.sh --build || { echo "start.sh: cannot install the build tools" >&2; exit 1; }
    fi
    if [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null ||
            { echo "start.sh: cannot configure the build" >&2; exit 1; }
    fi
    cmake --build build --target player -j"$(nproc)" >/dev/null ||
        { echo "start.sh: cannot build the player" >&2; exit 1; }
    player=$PWD/build/player
fi
$build_only && exit 0

pids=()

stop() {
    trap - INT TERM
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait
    exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM

args=(-h "$host" -p "$port" -v "$version")
[ -n "$team" ] && args+=(-t "$team")
[ -n "$play" ] && args+=(-P "$play")

for unum in $(seq 1 11); do
    if [ "$unum" -eq 1 ]; then
        "$player" "${args[@]}" -g &
    else
        "$player" "${args[@]}" &
    fi
    pids+=("$!")
    # A short pause, so that the server hands out the numbers in order.
    sleep 0.1
done

wait
