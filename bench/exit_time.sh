#!/usr/bin/env bash
# Exit benchmark: the real program under Xvfb and openbox, on a session bus of
# its own (the session library's, through run_in_session.py). Each run opens
# the game, opens About, clicks Exit and times, from the click, the game
# window's unmapping (seen by xev) and the end of the process (wait). Prints
# each run and the medians. The game window's size and the buttons' places
# come from the layout file the build writes (tests/ui/layout.json).
#
# Usage: exit_time.sh path/to/vintobolt path/to/layout.json [runs]
set -euo pipefail
if [ -z "${VINTOBOLT_EXIT_TIME_IN_SESSION:-}" ]; then
    VINTOBOLT_EXIT_TIME_IN_SESSION=1 exec /usr/bin/python3 \
        "$(dirname "$0")/../tests/support/run_in_session.py" --x11 --window-manager --bus -- \
        bash "$0" "$@"
fi
game=$1 layout=$2 runs=${3:-10}
# xdotool's patterns are Russian.
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The game window's client size, and the middles of About and Exit in it.
read -r width about_x about_y exit_x exit_y < <(/usr/bin/python3 - "$layout" <<'PY'
import json, sys
game = json.load(open(sys.argv[1]))["game"]
middle = lambda x, y, w, h: "%d %d" % (x + w // 2, y + h // 2)
print(game["size"][0], middle(*game["controls"]["aboutButton"]), middle(*game["controls"]["exitButton"]))
PY
)

# Polls, 20 times a second, until the command holds or the seconds are up.
wait_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < end)) || return 1
        read -r -t 0.05 <> <(:) || true
    done
}
game_window() {
    local w
    for w in $(timeout 20 xdotool search --sync --onlyvisible --name '^Vintobolt$' 2>/dev/null); do
        [[ $(xwininfo -id "$w" 2>/dev/null) == *"Width: $width"* ]] && { echo "$w"; return; }
    done
}
position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

ms() { echo $(( ($2 - $1) / 1000000 )); }
unmapped=() ended=()
for run in $(seq "$runs"); do
    setsid "$game" >/dev/null 2>&1 &
    game_pid=$!
    id=""
    for _ in 1 2 3; do id=$(game_window); [ -n "$id" ] && break; done
    [ -n "$id" ] || fail "no game window ${width} wide"
    read -r x y < <(position "$id")
    xdotool mousemove $((x + about_x)) $((y + about_y)) click 1
    timeout 10 xdotool search --sync --onlyvisible --name '^о программе$' >/dev/null || fail "no About window"
    rm -f "$work/unmap" "$work/listening"
    # xev reports the game window's structure (its unmapping), and hears a
    # property of the benchmark's own once it listens.
    xev -id "$id" -event structure -event property 2>/dev/null | while read -r line; do
        case $line in
            UnmapNotify*) date +%s%N >"$work/unmap" ;;
            PropertyNotify*) touch "$work/listening" ;;
        esac
    done &
    xev_pid=$!
    listens() {
        xprop -id "$id" -f _BENCH_LISTENING 8s -set _BENCH_LISTENING yes
        [ -e "$work/listening" ]
    }
    wait_until 10 listens || fail "xev does not listen to the game window"
    xdotool mousemove $((x + exit_x)) $((y + exit_y))
    click=$(date +%s%N)
    # xdotool itself takes about 100 ms to end: the wait must not wait for it.
    xdotool click 1 &
    wait "$game_pid"
    end=$(date +%s%N)
    wait $!
    heard_unmap() { [ -s "$work/unmap" ]; }
    wait_until 5 heard_unmap || true
    kill "$xev_pid" 2>/dev/null || true
    unmap=$(cat "$work/unmap" 2>/dev/null || echo "$end")
    unmapped+=("$(ms "$click" "$unmap")") ended+=("$(ms "$click" "$end")")
    echo "run $run: window unmapped after ${unmapped[-1]} ms, process ended after ${ended[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
echo "median of $runs runs from the Exit click: window unmapped $(median "${unmapped[@]}") ms," \
     "process ended $(median "${ended[@]}") ms"
