#!/usr/bin/env bash
# The real program under an X server with a window manager: the game window
# appears about two seconds after the start, stays off the task bar, moves
# with a left-button drag on its title strip by the drag's distance, and does
# not move with a right-button drag or a drag on the log. The About window
# stays above the game window when the game window is clicked, also after a
# new game. A second start brings the game window to the front and ends.
# Alt+F4 on the game window ends the program, the About window with it.
# Leaves screenshots in the given directory.
#
# Usage: x11_drag_test.sh path/to/vintobolt screenshot-dir
set -euo pipefail

splash_title="Vintobolt: заставка"

game=$1
shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A session bus of its own: the game takes its name there, and meets
# neither a game of the desktop's nor one of another test.
dbus-daemon --session --fork --print-address=4 --print-pid=5 4>"$work/bus" 5>"$work/bus.pid"
pids+=("$(cat "$work/bus.pid")")
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# An X server on a display number of its own choosing.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# xdotool matches the Russian window titles through the locale.
export LC_ALL=C.UTF-8

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"

# The visible window of that size (and title), if there is one.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${3:-Vintobolt}\$" 2>/dev/null); do
        if xwininfo -id "$id" | grep -q "Width: $1" && xwininfo -id "$id" | grep -q "Height: $2"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# Where the window's top left corner is on the screen.
position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
# Waits, for at most five seconds, until the window stands at "x y".
arrives() {
    local _
    for _ in $(seq 250); do
        [ "$(position "$1")" = "$2" ] && return 0
        sleep 0.02
    done
    return 1
}
# Presses a button at (x, y), moves by (dx, dy) in steps, releases. A window
# that is to follow (to "x y") is held there until it arrives: a slow build
# (the sanitizers) may take the press only after the pointer has moved, so
# the pointer keeps nudging, as a hand would, until the window manager's move
# has caught up.
drag() {
    local button=$1 x=$2 y=$3 dx=$4 dy=$5 to=${6:-} i
    xdotool mousemove "$x" "$y" mousedown "$button"
    for i in 1 2 3 4 5; do
        xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5))
    done
    if [ -n "$to" ]; then
        for i in $(seq 250); do
            [ "$(position "$game_window")" = "$to" ] && break
            xdotool mousemove $((x + dx + 1)) $((y + dy)) mousemove $((x + dx)) $((y + dy))
            sleep 0.02
        done
    fi
    xdotool mouseup "$button"
}

start=$(date +%s%N)
"$game" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=($game_pid)

splash=""
game_window=""
for _ in $(seq 200); do
    [ -z "$splash" ] && splash=$(find_window 204 92 "$splash_title" || true)
    game_window=$(find_window 713 449 || true)
    [ -n "$game_window" ] && break
    sleep 0.05
done
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ -n "$game_window" ] || fail "no game window within 10 s: $(cat "$work/game.log")"
[ -n "$splash" ] || fail "no splash before the game window"
echo "game window after ${elapsed_ms} ms"
((elapsed_ms >= 1800)) || fail "the game window came after ${elapsed_ms} ms, before the second tick"
for _ in $(seq 100); do [ -z "$(find_window 204 92 "$splash_title" || true)" ] && break; sleep 0.02; done
[ -z "$(find_window 204 92 "$splash_title" || true)" ] || fail "the splash is still open"

xprop -id "$game_window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "on the task bar"
xprop -id "$game_window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER || fail "in the pager"
import -window root "$shots/game.png"

read -r x0 y0 < <(position "$game_window")
echo "at $x0,$y0"

drag 1 $((x0 + 300)) $((y0 + 8)) 60 40 "$((x0 + 60)) $((y0 + 40))"
arrives "$game_window" "$((x0 + 60)) $((y0 + 40))" ||
    fail "left drag on the strip: $x0,$y0 -> $(position "$game_window")"
x1=$((x0 + 60)) y1=$((y0 + 40))

drag 1 $((x1 + 20)) $((y1 + 8)) -30 25 "$((x1 - 30)) $((y1 + 25))"  # on the title text
arrives "$game_window" "$((x1 - 30)) $((y1 + 25))" ||
    fail "left drag on the title: $x1,$y1 -> $(position "$game_window")"
x2=$((x1 - 30)) y2=$((y1 + 25))

# Drags that must not move it; the left drag after them shows that they did
# not, even late, since the game takes the presses in their order.
drag 3 $((x2 + 300)) $((y2 + 8)) 50 50
[ "$(position "$game_window")" = "$x2 $y2" ] || fail "right drag moved it: $x2,$y2 -> $(position "$game_window")"
drag 1 $((x2 + 450)) $((y2 + 200)) 50 50
[ "$(position "$game_window")" = "$x2 $y2" ] || fail "drag on the log moved it: $x2,$y2 -> $(position "$game_window")"
# A left press on the strip while the right button is held is no drag
# either, though the window manager would take it as one if handed it.
xdotool mousemove $((x2 + 300)) $((y2 + 8)) mousedown 3 mousedown 1
for i in 1 2 3 4 5; do xdotool mousemove $((x2 + 300 + 10 * i)) $((y2 + 8 + 10 * i)); done
xdotool mouseup 1 mouseup 3
[ "$(position "$game_window")" = "$x2 $y2" ] ||
    fail "a right then left drag moved it: $x2,$y2 -> $(position "$game_window")"
drag 1 $((x2 + 300)) $((y2 + 8)) 40 -20 "$((x2 + 40)) $((y2 - 20))"
arrives "$game_window" "$((x2 + 40)) $((y2 - 20))" ||
    fail "a right drag or a drag on the log moved it: $x2,$y2 -> $(position "$game_window") after one more left drag"
x2=$((x2 + 40)) y2=$((y2 - 20))

import -window root "$shots/game-dragged.png"

# The window manager's stacking, bottom to top, as decimal ids.
stacking() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g'); do
        echo $((id))
    done
}
# True if the first window is stacked above the second.
above() { stacking | awk -v a="$1" -v b="$2" '$1 == a {ia = NR} $1 == b {ib = NR} END {exit !(ia > ib)}'; }
click() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool click 1
    sleep 0.5
}
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | awk '/window id/ {print $NF + 0}'; }

# About: a dialog of the game window, off the task bar, above the game
# window when the game window is clicked.
click $((x2 + 216)) $((y2 + 401))  # cmdAbout
about=""
for _ in $(seq 40); do about=$(find_window 392 125 "о программе") && break; sleep 0.05; done
[ -n "$about" ] || fail "no About window"
[ "$(transient_for "$about")" = "$game_window" ] || fail "About is not transient for the game window"
xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "About on the task bar"
click $((x2 + 100)) $((y2 + 100))  # the scene picture
above "$about" "$game_window" || fail "a click on the game window hid About: $(stacking)"

# New game: the About stays open, over the new game window, which has the
# keyboard focus.
click $((x2 + 216)) $((y2 + 377))  # cmdNew
new_game=""
for _ in $(seq 100); do
    new_game=$(find_window 713 449 || true)
    [ -n "$new_game" ] && [ "$new_game" != "$game_window" ] && break
    sleep 0.05
done
[ -n "$new_game" ] && [ "$new_game" != "$game_window" ] || fail "no new game window"
sleep 0.5
[ "$(find_window 392 125 "о программе" || true)" = "$about" ] || fail "About did not stay open"
[ "$(transient_for "$about")" = "$new_game" ] || fail "About did not follow the new game window"
above "$about" "$new_game" || fail "the new game window hid About: $(stacking)"
[ "$(xdotool getwindowfocus)" = "$new_game" ] || fail "the new game window has no keyboard focus"
read -r gx gy < <(position "$new_game")
click $((gx + 100)) $((gy + 100))
above "$about" "$new_game" || fail "a click on the new game window hid About: $(stacking)"
import -window root "$shots/about-over-new-game.png"
echo "screenshots in $shots"

# In the sanitizer build a report ends the game on the spot: it must still be
# running, and must have reported nothing.
kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
! grep -qE "Sanitizer|runtime error:" "$work/game.log" || fail "$(cat "$work/game.log")"

# A second start, with the game covered by another window, brings the game
# window to the front with the focus and ends; no second game opens. A
# launcher's start comes with a startup id; the game reports that start done.
xmessage -geometry 900x700+0+0 "cover" >/dev/null 2>&1 &
pids+=($!)
cover=""
for _ in $(seq 100); do
    cover=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1 || true)
    [ -n "$cover" ] && break
    sleep 0.05
done
[ -n "$cover" ] || fail "no covering window"
xdotool windowactivate --sync "$cover"
active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"; }
[ "$(active)" != "$new_game" ] || fail "the cover did not take the focus"
# The startup-notification messages on the display, as a launcher reads them.
LC_ALL=C.UTF-8 /usr/bin/python3 "$(dirname "$0")/startup_messages.py" >"$work/startup" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^ready$' "$work/startup" && break; sleep 0.05; done
grep -q '^ready$' "$work/startup" || fail "no listener for startup messages: $(cat "$work/startup")"
second_start=$(date +%s%N)
DESKTOP_STARTUP_ID=launcher-1_TIME0 timeout 10 "$game" >"$work/second.log" 2>&1 ||
    fail "the second start failed ($?): $(cat "$work/second.log")"
echo "second start handed over in $(( ($(date +%s%N) - second_start) / 1000000 )) ms"
for _ in $(seq 40); do [ "$(active)" = "$new_game" ] && break; sleep 0.05; done
[ "$(active)" = "$new_game" ] || fail "the game window is not active after the second start"
[ "$(xdotool search --onlyvisible --name '^Vintobolt$' | wc -l)" = 1 ] || fail "a second game window opened"
# Exactly one message: the start of that id is done ("remove"), not begun anew.
for _ in $(seq 40); do [ "$(wc -l <"$work/startup")" -ge 2 ] && break; sleep 0.05; done
[ "$(sed 1d "$work/startup")" = 'remove: ID="launcher-1_TIME0"' ] ||
    fail "the launcher's start was not reported done: $(sed 1d "$work/startup")"
import -window root "$shots/game-after-second-start.png"
kill "${pids[-1]}" "${pids[-2]}"  # the listener, the cover

# Alt+F4 on the game window, with the About window open, is Exit: both
# windows close and the program ends.
[ "$(find_window 392 125 "о программе" || true)" = "$about" ] || fail "no About window before Alt+F4"
xdotool windowactivate --sync "$new_game"
xdotool key alt+F4
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game still runs 5 s after Alt+F4 (About open: $(find_window 392 125 "о программе" || echo no))"
fi
status=0
wait "$game_pid" || status=$?
((status == 0)) || fail "the game ended with status $status: $(cat "$work/game.log")"
! grep -qE "Sanitizer|runtime error:" "$work/game.log" || fail "$(cat "$work/game.log")"
echo "Alt+F4 ended the game"
