#!/usr/bin/env bash
# One match on a private local server, for users who have the stock server on
# PATH:
#   ./demo.sh [-a OTHER_START] [-s SIDE] [-H SECONDS_PER_HALF] [-o LOG_DIR]
#             [-l LEFT_NAME] [-r RIGHT_NAME] [-- SERVER_OPTION ...]
# Our team plays itself, or with -a the team that OTHER_START starts: any
# script that takes -h HOST -p PORT -t TEAM (words after the script's path
# are passed on before those three). SIDE (l or r, default l) is the side our
# team plays on. Every side of ours plays with its online coach, on the
# server's online-coach port (start.sh -c). A half lasts SECONDS_PER_HALF simulated seconds (ten cycles
# a second; 300, the default, is a full-length half). The server gets free
# loopback ports, runs in auto mode and writes its game and text logs to
# LOG_DIR (a fresh temporary folder by default). Prints the final score and
# the match statistics read from the game log. Each team runs in a process
# group of its own; interrupting the script stops everything it started.
set -u

usage() {
    echo "usage: $0 [-a OTHER_START] [-s l|r] [-H SECONDS_PER_HALF] [-o LOG_DIR] [-l LEFT_NAME] [-r RIGHT_NAME] [-- SERVER_OPTION ...]" >&2
    exit 2
}

half=300
out=""
left_name=""
right_name=""
other=""
side=l
while getopts "a:s:H:o:l:r:" opt; do
    case $opt in
        a) other=$OPTARG ;;
        s) side=$OPTARG ;;
        H) half=$OPTARG ;;
        o) out=$OPTARG ;;
        l) left_name=$OPTARG ;;
        r) right_name=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
case $half in '' | *[!0-9]* | 0) echo "demo.sh: the half length must be a whole number of seconds" >&2; exit 2 ;; esac
case $side in l | left) side=l ;; r | right) side=r ;; *) echo "demo.sh: the side is l or r" >&2; exit 2 ;; esac

root=$(dirname "$(realpath "$0")")
# The other team's command: its script (a path) and the words after it.
other_cmd=()
if [ -n "$other" ]; then
    read -r -a other_cmd <<<"$other"
    if [ ${#other_cmd[@]} -eq 0 ] || [ ! -x "${other_cmd[0]}" ]; then
        echo "demo.sh: not an executable script: ${other_cmd[0]:-(empty)}" >&2
        exit 2
    fi
    other_cmd[0]=$(realpath "${other_cmd[0]}")
fi

# Team names the server accepts: letters, digits, - and _, at most 15.
name_of() { local n=${1//[^A-Za-z0-9_-]/}; echo "${n:0:15}"; }
our_name=brisel
if [ ${#other_cmd[@]} -eq 0 ]; then
    other_name=brisel2
else
    other_name=$(name_of "$(basename "$(dirname "${other_cmd[0]}")")")
    { [ -z "$other_name" ] || [ "$other_name" = "$our_name" ]; } && other_name=${our_name}2
fi
if [ "$side" = l ]; then
    left_name=${left_name:-$our_name} right_name=${right_name:-$other_name}
else
    left_name=${left_name:-$other_name} right_name=${right_name:-$our_name}
fi
if [ "$left_name" = "$right_name" ]; then
    echo "demo.sh: both teams are named $left_name" >&2
    exit 2
fi

server_bin=$(command -v rcssserver) || { echo "demo.sh: rcssserver is not on PATH" >&2; exit 1; }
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

# Three free UDP ports, below the range the system hands out to sockets
# that bind none (each client of a server gets such a socket), so that no
# other match takes one of them before our server binds it.
free_ports() {
    if command -v python3 >/dev/null; then
        python3 -c 'import random, socket
try:
    low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
except (OSError, ValueError, IndexError):
    low = 32768
socks = []
while len(socks) < 3:
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("", random.randrange(10000, max(10001, low))))
        socks.append(s)
    except OSError:
        s.close()
ports = [x.getsockname()[1] for x in socks]
# Closed before they are printed: the caller reads the line and may start
# the server before this script has ended.
for x in socks:
    x.close()
print(" ".join(map(str, ports)), flush=True)'
    else
        local base=$((10000 + RANDOM % 20000))
        echo "$base $((base + 1)) $((base + 2))"
    fi
}

server_pid=""
teams=()    # process group ids of the two teams

# Each team runs in a session, hence a process group, of its own (see
# in_group) and is signalled as a group; without setsid, its script alone.
# A group is only signalled while one of its processes is left, so that a
# number the system has handed to a new process is never hit.
if command -v setsid >/dev/null; then grouped=true; else grouped=false; fi
team_alive() {
    if $grouped; then kill -0 -- "-$1"; else kill -0 "$1"; fi 2>/dev/null
}
signal_team() {
    team_alive "$2" || return 0
    if $grouped; then kill "-$1" -- "-$2"; else kill "-$1" "$2"; fi 2>/dev/null
}
alive() {
    local g
    [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null && return 0
    for g in "${teams[@]}"; do team_alive "$g" && return 0; done
    return 1
}

# The server finishes its logs on INT; a team's start script stops its
# players on TERM, and its whole process group gets TERM so that a script
# that does not pass it on leaves no player behind. Whatever still runs
# after five seconds is killed.
stop_all() {
    local g
    [ -n "$server_pid" ] && kill -INT "$server_pid" 2>/dev/null
    for g in "${teams[@]}"; do signal_team TERM "$g"; done
    for _ in $(seq 1 50); do
        alive || break
        sleep 0.1
    done
    [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null && kill -KILL "$server_pid" 2>/dev/null
    for g in "${teams[@]}"; do signal_team KILL "$g"; done
    wait 2>/dev/null
}
interrupted() {
    trap - INT TERM
    stop_all
    exit "$1"
}
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

# Runs a command in place of the calling (background) shell, in a new
# session and hence a process group of its own whose id is its pid: setsid
# runs it in place, since a background shell is no group leader.
in_group() {
    if $grouped; then
        exec setsid "$@"
    else
        exec "$@"
    fi
}

# True once the server holds its players' port (where the system shows its
# sockets; elsewhere after a second), false when it has ended.
server_up() {
    local hex
    hex=$(printf '%04X' "$port")
    for _ in $(seq 1 100); do
        kill -0 "$server_pid" 2>/dev/null || return 1
        if [ ! -r /proc/net/udp ]; then
            sleep 1
            kill -0 "$server_pid" 2>/dev/null
            return
        fi
        awk -v p=":$hex" 'toupper($2) ~ p"$" { found = 1 } END { exit !found }' /proc/net/udp && return 0
        sleep 0.1
    done
    kill -0 "$server_pid" 2>/dev/null
}

# Another program may still take a port between the choice and the
# server's bind: then the server starts again on fresh ones.
mkdir -p "$out/server-conf"
for try in 1 2 3; do
    read -r port coach_port olcoach_port < <(free_ports)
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
    server_up && break
    wait "$server_pid" 2>/dev/null
    server_pid=""
    if [ "$try" = 3 ] || ! grep -q "Address already in use" "$out/server.err"; then
        echo "demo.sh: the server did not start; see $out/server.err" >&2
        exit 1
    fi
done

# Starts the team playing on side (l or r) with its output in side.out/.err.
start_team() {
    local team_side=$1 name=$2
    if [ "$team_side" = "$side" ] || [ ${#other_cmd[@]} -eq 0 ]; then
        in_group "$root/start.sh" -h 127.0.0.1 -p "$port" -t "$name" -c "$olcoach_port" \
            >"$out/$team_side.out" 2>"$out/$team_side.err" &
    else
        # Our binary is no business of the other team's script.
        in_group env -u PLAYER_BIN "${other_cmd[@]}" -h 127.0.0.1 -p "$port" -t "$name" \
            >"$out/$team_side.out" 2>"$out/$team_side.err" &
    fi
    teams+=("$!")
}

connected() {
    local n
    n=$(grep -c "player ($1 " "$out/server.out" 2>/dev/null)
    echo "${n:-0}"
}

# Waits until the team has all eleven players on the server (at most
# SECONDS); fails when not one of them came.
wait_for() {
    local name=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 10))); do
        [ "$(connected "$name")" -ge 11 ] && return 0
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ "$(connected "$name")" -ge 1 ]
}

start_team l "$left_name"
# The right team only once the left one holds the left side.
if ! wait_for "$left_name" 60; then
    echo "demo.sh: the left team $left_name did not connect; see $out/l.err" >&2
    interrupted 1
fi
start_team r "$right_name"
if ! wait_for "$right_name" 60; then
    echo "demo.sh: the right team $right_name did not connect; see $out/r.err" >&2
    interrupted 1
fi

wait "$server_pid"
server_pid=""
stop_all

rcg=$(ls -t "$out"/*.rcg 2>/dev/null | head -n 1)
score=$(grep -o '^(team [0-9]* [^ ]* [^ ]* [0-9]* [0-9]*' "$rcg" 2>/dev/null | tail -n 1)
if [ -z "$score" ]; then
    echo "demo.sh: no score in the game log; see $out" >&2
    exit 1
fi
set -- $score
echo "$3 $5 - $6 $4 (logs in $out)"
if command -v python3 >/dev/null; then
    echo
    if [ "$side" = l ]; then ours=$left_name; else ours=$right_name; fi
    python3 "$root/tools/matchstats.py" --team "$ours" "$rcg" || exit 1
else
    echo "(python3 is missing: no match statistics)"
fi
