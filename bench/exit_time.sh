#!/usr/bin/env bash
# Exit benchmark: the real program under Xvfb and openbox, on a session bus of
# its own. Each run opens the game, opens About, clicks Exit and times, from
# the click, the game window's unmapping (seen by xev) and the end of the
# process (wait). Prints each run and the medians.
#
# Usage: exit_time.sh path/to/vintobolt [runs]
set -euo pipefail
game=$1
runs=${2:-10}
source "$(dirname "$0")/../tests/support/session.sh"
session_start
work=$session_dir
start_session_bus
start_x_server
start_window_manager

position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
game_shown() {
    local w
    id=""
    for w in $(xdotool search --onlyvisible --name '^Vintobolt$' 2>/dev/null); do
        [[ $(xwininfo -id "$w" 2>/dev/null) == *"Width: 713"* ]] && id=$w
    done
    [ -n "$id" ]
}
about_shown() { xdotool search --onlyvisible --name '^о программе$' >/dev/null 2>&1; }
# xev reports the game window's structure (its unmapping), and hears a
# property of the benchmark's own once it listens.
listens() {
    xprop -id "$id" -f _BENCH_LISTENING 8s -set _BENCH_LISTENING yes
    [ -e "$work/listening" ]
}

ms() { echo $(( ($2 - $1) / 1000000 )); }
unmapped=() ended=()
for run in $(seq "$runs"); do
    session_spawn "${as_player[@]}" "$game" >/dev/null 2>&1
    game_pid=$spawned
    wait_until 20 game_shown || fail "no game window"
    read -r x y < <(position "$id")
    xdotool mousemove $((x + 216)) $((y + 401)) click 1  # cmdAbout
    wait_until 10 about_shown || fail "no About window"
    rm -f "$work/unmap" "$work/listening"
    xev -id "$id" -event structure -event property 2>/dev/null | while read -r line; do
        case $line in
            UnmapNotify*) date +%s%N >"$work/unmap" ;;
            PropertyNotify*) touch "$work/listening" ;;
        esac
    done &
    xev_pid=$!
    wait_until 10 listens || fail "xev does not listen to the game window"
    xdotool mousemove $((x + 216)) $((y + 425))  # over cmdExit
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
