#!/usr/bin/env bash
# A series of matches of our team against another team, to tell whether a
# change made the team better:
#   tools/series.sh -n MATCHES -a OTHER_START [-H SECONDS_PER_HALF] [-o DIR]
#                   [-t OUR_NAME] [-S SEED] [-- SERVER_OPTION ...]
# Plays MATCHES matches through demo.sh against the team that OTHER_START
# starts (as demo.sh -a takes it), our team on the left in the odd matches
# and on the right in the even ones, one after another. Each match keeps its
# logs in DIR/match-N (DIR: a fresh temporary folder by default). Prints
# each result as it comes, then the statistics summed over the series with
# our wins, draws, losses and goal difference (tools/matchstats.py).
# With -S, match N draws the player types from seed SEED + N: two series
# with the same SEED meet the same bodies, match for match, which takes
# much of the chance out of comparing two builds.
# Interrupting the script stops the match under way and everything it
# started.
set -u

usage() {
    echo "usage: $0 -n MATCHES -a OTHER_START [-H SECONDS_PER_HALF] [-o DIR] [-t OUR_NAME] [-S SEED] [-- SERVER_OPTION ...]" >&2
    exit 2
}

matches=""
other=""
half=300
out=""
name=brisel
seed=""
while getopts "n:a:H:o:t:S:" opt; do
    case $opt in
        n) matches=$OPTARG ;;
        a) other=$OPTARG ;;
        H) half=$OPTARG ;;
        o) out=$OPTARG ;;
        t) name=$OPTARG ;;
        S) seed=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
case $matches in '' | *[!0-9]* | 0) echo "series.sh: -n takes the number of matches (1 or more)" >&2; exit 2 ;; esac
case $seed in *[!0-9]*) echo "series.sh: -S takes a seed (0 or more)" >&2; exit 2 ;; esac
[ -n "$other" ] || { echo "series.sh: -a names the other team's start script" >&2; exit 2; }
command -v python3 >/dev/null || { echo "series.sh: python3 is needed for the statistics" >&2; exit 1; }

root=$(dirname "$(dirname "$(realpath "$0")")")
if [ -z "$out" ]; then
    out=$(mktemp -d "${TMPDIR:-/tmp}/series.XXXXXX") || exit 1
else
    mkdir -p "$out" || exit 1
fi
out=$(realpath "$out")
# The statistics read every game log in the match folders: they must be new.
played=()
for i in $(seq 1 "$matches"); do
    if [ -e "$out/match-$i" ]; then
        echo "series.sh: $out/match-$i exists already; give a new or empty folder" >&2
        exit 2
    fi
    played+=("$out/match-$i")
done

# Build once for the whole series.
PLAYER_BIN=${PLAYER_BIN:-}
if [ -z "$PLAYER_BIN" ]; then
    "$root/start.sh" -b >/dev/null || exit 1
    PLAYER_BIN=$root/build/player
fi
export PLAYER_BIN

demo_pid=""
# demo.sh stops its server and both teams on TERM (a background job of a
# script ignores INT).
interrupted() {
    trap - INT TERM
    if [ -n "$demo_pid" ]; then
        kill -TERM "$demo_pid" 2>/dev/null
        wait "$demo_pid" 2>/dev/null
    fi
    exit "$1"
}
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

echo "$matches matches against $other, logs in $out"
for i in $(seq 1 "$matches"); do
    dir=$out/match-$i
    if [ $((i % 2)) -eq 1 ]; then
        sides=(-s l -l "$name")
    else
        sides=(-s r -r "$name")
    fi
    types=()
    [ -n "$seed" ] && types=("player::random_seed=$((10#$seed + i))")
    "$root/demo.sh" -a "$other" "${sides[@]}" -H "$half" -o "$dir" -- ${types[@]+"${types[@]}"} "$@" \
        >"$out/match-$i.out" 2>"$out/match-$i.err" &
    demo_pid=$!
    wait "$demo_pid"
    status=$?
    demo_pid=""
    if [ "$status" -ne 0 ]; then
        echo "series.sh: match $i failed (status $status):" >&2
        cat "$out/match-$i.err" >&2
        exit 1
    fi
    echo "match $i: $(head -n 1 "$out/match-$i.out")"
done
echo
python3 "$root/tools/matchstats.py" --team "$name" "${played[@]}"
