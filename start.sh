#!/usr/bin/env bash
# Starts a team of eleven players against a server and stays in the
# foreground while they play: ./start.sh [-h HOST] [-p PORT] [-t TEAM]
# [-v VERSION] [-P PLAY] [-c COACH_PORT | -C] (-b only builds the player
# and the coach). VERSION is the
# protocol version the players announce: 14 (the default) learns the
# server's parameters and the player types; 6 plays with the shipped
# server.conf alone. PLAY is the team's play: modern (the default with
# version 14) or classic (the default with version 6).
# Player 1 is the goalkeeper. With the players starts the team's online
# coach, on COACH_PORT (the server's online-coach port, PORT + 2 by default),
# which chooses the player types before the first kick-off; -C leaves it
# out, and a coach that cannot connect leaves the players playing. Builds
# the player and the coach first when needed (PLAYER_BIN and COACH_BIN name
# ready binaries instead). Interrupting or terminating the script stops
# every process it started.
set -u

usage() {
    echo "usage: $0 [-h HOST] [-p PORT] [-t TEAM] [-v VERSION] [-P PLAY] [-c COACH_PORT | -C] | $0 -b" >&2
    exit 2
}

host=localhost
port=6000
team=""
version=14
play=""
coach_port=""
with_coach=true
build_only=false
while getopts "h:p:t:v:P:c:Cb" opt; do
    case $opt in
        h) host=$OPTARG ;;
        p) port=$OPTARG ;;
        t) team=$OPTARG ;;
        v) version=$OPTARG ;;
        P) play=$OPTARG ;;
        c) coach_port=$OPTARG ;;
        C) with_coach=false ;;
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
coach=${COACH_BIN:-}
if [ -n "$coach" ]; then
    coach=$(realpath "$coach") || exit 1
elif [ -n "$player" ]; then
    # A ready player brings its coach from its own build folder.
    coach=$(dirname "$player")/coach
fi
case ${coach_port:-0} in *[!0-9]*) echo "start.sh: the coach port must be a number" >&2; exit 2 ;; esac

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
    cmake --build build --target player coach -j"$(nproc)" >/dev/null ||
        { echo "start.sh: cannot build the player" >&2; exit 1; }
    player=$PWD/build/player
    coach=$PWD/build/coach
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

# The coach joins a team the server knows: after the players.
if $with_coach; then
    if [ -x "$coach" ]; then
        coach_args=(-h "$host" -p "${coach_port:-$((port + 2))}")
        [ -n "$team" ] && coach_args+=(-t "$team")
        "$coach" "${coach_args[@]}" &
        pids+=("$!")
    else
        echo "start.sh: no coach at $coach; the players play without one" >&2
    fi
fi

wait
