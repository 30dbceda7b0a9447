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
work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

dbus-daemon --session --fork --print-address=4 --print-pid=5 4>"$work/bus" 5>"$work/bus.pid"
pids+=("$(cat "$work/bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done

ms() { echo $(( ($2 - $1) / 1000000 )); }
unmapped=() ended=()
for run in $(seq "$runs"); do
    "$game" >/dev/null 2>&1 &
    game_pid=$!
    id=""
    for _ in $(seq 200); do
        for w in $(xdotool search --onlyvisible --name '^Vintobolt$' 2>/dev/null); do
            xwininfo -id "$w" | grep -q "Width: 713" && id=$w
        done
        [ -n "$id" ] && break
        sleep 0.05
    done
    [ -n "$id" ] || { echo "no game window" >&2; exit 1; }
    sleep 0.5
    read -r x y < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool mousemove $((x + 216)) $((y + 401)) click 1  # cmdAbout
    sleep 0.5
    rm -f "$work/unmap"
    xev -id "$id" -event structure 2>/dev/null | while read -r line; do
        case $line in UnmapNotify*) date +%s%N >"$work/unmap" ;; esac
    done &
    xev_pid=$!
    xdotool mousemove $((x + 216)) $((y + 425))  # over cmdExit
    sleep 0.3
    click=$(date +%s%N)
    # xdotool itself takes about 100 ms to end: the wait must not wait for it.
    xdotool click 1 &
    wait "$game_pid"
    end=$(date +%s%N)
    wait $!
    sleep 0.1
    kill "$xev_pid" 2>/dev/null || true
    unmap=$(cat "$work/unmap" 2>/dev/null || echo "$end")
    unmapped+=("$(ms "$click" "$unmap")") ended+=("$(ms "$click" "$end")")
    echo "run $run: window unmapped after ${unmapped[-1]} ms, process ended after ${ended[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
echo "median of $runs runs from the Exit click: window unmapped $(median "${unmapped[@]}") ms," \
     "process ended $(median "${ended[@]}") ms"
