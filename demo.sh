#!/usr/bin/env bash
# One match of the team against itself on a private local server, for users
# who have the stock server on PATH:
#   ./demo.sh [-H SECONDS_PER_HALF] [-o LOG_DIR] [-l LEFT_NAME] [-r RIGHT_NAME] [-- SERVER_OPTION ...]
# A half lasts SECONDS_PER_HALF simulated seconds (ten cycles a second; 300,
# the default, is a full-length half). The server gets free loopback ports,
# runs in auto mode and writes its game and text logs to LOG_DIR (a fresh
# temporary folder by default). Prints the final score read from the game
# log. Interrupting the script stops everything it started.
set -u

usage() {
    echo "usage: $0 [-H SECONDS_PER_HALF] [-o LOG_DIR] [-l LEFT_NAME] [-r RIGHT_NAME] [-- SERVER_OPTION ...]" >&2
    exit 2
}

half=300
out=""
left_name=brisel
right_name=brisel2
while getopts "H:o:l:r:" opt; do
    case $opt in
        H) half=$OPTARG ;;
        o) out=$OPTARG ;;
        l) left_name=$OPTARG ;;
        r) right_name=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
case $half in '' | *[!0-9]* | 0) echo "demo.sh: the half length must be a whole number of seconds" >&2; exit 2 ;; esac

server_bin=$(command -v rcssserver) || { echo "demo.sh: rcssserver is not on PATH" >&2; exit 1; }
root=$(dirname "$(realpath "$0")")
if [ -z "$out" ]; then
    out=$(mktemp -d "${TMPDIR:-/tmp}/demo.XXXXXX") || exit 1
else
    mkdir -p "$out" || exit 1
fi
out=$(realpath "$out")

# Build once, before the clock of the match starts.
PLAYER_BIN=${PLAYER_BIN:-}
if [ -z "$PLAYER_BIN" ]; then
    "$root/start.sh" -b >/dev/null || exit 1
    PLAYER_BIN=$root/build/player
fi
export PLAYER_BIN

# Three free UDP ports on the loopback interface.
free_ports() {
    if command -v python3 >/dev/null; then
        python3 -c 'import socket
s = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(3)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))'
    else
        local base=$((20000 + RANDOM % 30000))
        echo "$base $((base + 1)) $((base + 2))"
    fi
}
read -r port coach_port olcoach_port < <(free_ports)

pids=()
stop() {
    trap - INT TERM
    # The server finishes its logs on INT; start.sh stops its players on TERM.
    kill -INT "${pids[0]}" 2>/dev/null
    for pid in "${pids[@]:1}"; do kill -TERM "$pid" 2>/dev/null; done
    wait 2>/dev/null
    exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM

mkdir -p "$out/server-conf"
(
    cd "$out" || exit 1
    RCSS_CONF_DIR=$out/server-conf exec "$server_bin" \
        server::port="$port" server::coach_port="$coach_port" server::olcoach_port="$olcoach_port" \
        server::auto_mode=true server::synch_mode=false server::half_time="$half" \
        server::nr_extra_halfs=0 server::penalty_shoot_outs=false \
        server::connect_wait=300 server::kick_off_wait=10 server::game_over_wait=10 \
        server::game_logging=true server::game_log_dir="$out" server::game_log_compression=0 \
        server::text_logging=true server::text_log_dir="$out" server::text_log_compression=0 \
        "$@" >"$out/server.out" 2>"$out/server.err"
) &
server_pid=$!
pids+=("$server_pid")

connected() { grep -c "player ($1 " "$out/server.out" 2>/dev/null; }

sleep 1
"$root/start.sh" -h 127.0.0.1 -p "$port" -t "$left_name" >"$out/left.out" 2>"$out/left.err" &
pids+=("$!")
# The right team only once the left one holds the left side.
for _ in $(seq 1 150); do
    [ "$(connected "$left_name")" -ge 11 ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
"$root/start.sh" -h 127.0.0.1 -p "$port" -t "$right_name" >"$out/right.out" 2>"$out/right.err" &
pids+=("$!")

wait "$server_pid"
for pid in "${pids[@]:1}"; do kill -TERM "$pid" 2>/dev/null; done
wait 2>/dev/null

rcg=$(ls -t "$out"/*.rcg 2>/dev/null | head -n 1)
score=$(grep -o '^(team [0-9]* [^ ]* [^ ]* [0-9]* [0-9]*' "$rcg" 2>/dev/null | tail -n 1)
if [ -z "$score" ]; then
    echo "demo.sh: no score in the game log; see $out" >&2
    exit 1
fi
set -- $score
echo "$3 $5 - $6 $4 (logs in $out)"
