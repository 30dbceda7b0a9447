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
source "$(dirname "$0")/../support/session.sh"
session_start
work=$session_dir

# A session bus of its own: the game takes its name there, and meets
# neither a game of the desktop's nor one of another test.
start_session_bus
start_x_server
start_window_manager

# What the root window hears, for the whole test: the game's requests to the
# window manager (a move) and the launchers' messages (startup notification).
# A property of the test's own set on it, once heard, shows that xev listens.
session_spawn xev -root -event substructure -event property >"$work/root-events" 2>&1
heard() { grep -q "$1" "$work/root-events"; }
listens() {
    xprop -root -f _TEST_LISTENING 8s -set _TEST_LISTENING yes
    heard _TEST_LISTENING
}
wait_until 10 listens || fail "xev does not listen to the root window"
moves_asked() { grep -c _NET_WM_MOVERESIZE "$work/root-events" || true; }

# The visible window of that size (and title), if there is one.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${3:-Vintobolt}\$" 2>/dev/null); do
        if [[ $(xwininfo -id "$id" 2>/dev/null) == *"Width: $1"*"Height: $2"* ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
about_open() { [ "$(find_window 392 125 "о программе" || true)" = "$1" ]; }
# Where the window's top left corner is on the screen.
position() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
at() { [ "$(position "$1")" = "$2" ]; }
active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')"; }
is_active() { [ "$(active)" = "$1" ]; }
has_focus() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

# Presses a button at (x, y), moves by (dx, dy) in five steps, releases. For
# a drag that is to move the window (to "x y"), the pointer stays where it
# was pressed until the game has asked the window manager for the move: the
# move starts from where the pointer is when the request comes, and a slow
# build (the sanitizers) takes the press late. At the end the pointer keeps
# nudging, as a hand would, until the window has caught up.
drag() {
    local button=$1 x=$2 y=$3 dx=$4 dy=$5 to=${6:-} i asked
    asked=$(moves_asked)
    xdotool mousemove "$x" "$y" mousedown "$button"
    if [ -n "$to" ]; then
        more_moves() { (($(moves_asked) > asked)); }
        wait_until 10 more_moves || fail "the press at $x,$y asked for no move"
    fi
    for i in 1 2 3 4 5; do
        xdotool mousemove $((x + dx * i / 5)) $((y + dy * i / 5))
    done
    if [ -n "$to" ]; then
        nudged_to() {
            at "$game_window" "$to" && return 0
            xdotool mousemove $((x + dx + 1)) $((y + dy)) mousemove $((x + dx)) $((y + dy))
            return 1
        }
        wait_until 10 nudged_to || true
    fi
    xdotool mouseup "$button"
}

start=$(date +%s%N)
session_spawn "${as_player[@]}" "$game" >"$work/game.log" 2>&1
game_pid=$spawned

splash=""
game_window=""
game_shown() {
    [ -n "$splash" ] || splash=$(find_window 204 92 "$splash_title" || true)
    game_window=$(find_window 713 449 || true)
    [ -n "$game_window" ]
}
wait_until 20 game_shown || fail "no game window within 20 s: $(cat "$work/game.log")"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ -n "$splash" ] || fail "no splash before the game window"
echo "game window after ${elapsed_ms} ms"
((elapsed_ms >= 1800)) || fail "the game window came after ${elapsed_ms} ms, before the second tick"
splash_gone() { [ -z "$(find_window 204 92 "$splash_title" || true)" ]; }
wait_until 10 splash_gone || fail "the splash is still open"

xprop -id "$game_window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "on the task bar"
xprop -id "$game_window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER || fail "in the pager"
import -window root "$shots/game.png"

read -r x0 y0 < <(position "$game_window")
echo "at $x0,$y0"

drag 1 $((x0 + 300)) $((y0 + 8)) 60 40 "$((x0 + 60)) $((y0 + 40))"
at "$game_window" "$((x0 + 60)) $((y0 + 40))" ||
    fail "left drag on the strip: $x0,$y0 -> $(position "$game_window")"
x1=$((x0 + 60)) y1=$((y0 + 40))

drag 1 $((x1 + 20)) $((y1 + 8)) -30 25 "$((x1 - 30)) $((y1 + 25))"  # on the title text
at "$game_window" "$((x1 - 30)) $((y1 + 25))" ||
    fail "left drag on the title: $x1,$y1 -> $(position "$game_window")"
x2=$((x1 - 30)) y2=$((y1 + 25))

# Drags that must not move it; the left drag after them shows that they did
# not, even late, since the game takes the presses in their order.
asked_before=$(moves_asked)
drag 3 $((x2 + 300)) $((y2 + 8)) 50 50
drag 1 $((x2 + 450)) $((y2 + 200)) 50 50
# A left press on the strip while the right button is held is no drag
# either, though the window manager would take it as one if handed it.
xdotool mousemove $((x2 + 300)) $((y2 + 8)) mousedown 3 mousedown 1
for i in 1 2 3 4 5; do xdotool mousemove $((x2 + 300 + 10 * i)) $((y2 + 8 + 10 * i)); done
xdotool mouseup 1 mouseup 3
(($(moves_asked) == asked_before)) ||
    fail "a right drag, a left press with the right held or a drag on the log asked for a move"
drag 1 $((x2 + 300)) $((y2 + 8)) 40 -20 "$((x2 + 40)) $((y2 - 20))"
at "$game_window" "$((x2 + 40)) $((y2 - 20))" ||
    fail "a right drag, a left press with the right held or a drag on the log moved it: $x2,$y2 -> $(position "$game_window") after one more left drag"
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
click() { xdotool mousemove "$1" "$2" click 1; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | awk '/window id/ {print $NF + 0}'; }
is_transient_for() { [ "$(transient_for "$1")" = "$2" ]; }

# About: a dialog of the game window, off the task bar, above the game
# window when the game window is clicked (and has become the active one).
click $((x2 + 216)) $((y2 + 401))  # cmdAbout
about=""
about_shown() { about=$(find_window 392 125 "о программе"); }
wait_until 10 about_shown || fail "no About window"
is_transient_for "$about" "$game_window" || fail "About is not transient for the game window"
xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "About on the task bar"
wait_until 10 is_active "$about" || fail "About is not the active window"
click $((x2 + 100)) $((y2 + 100))  # the scene picture
wait_until 10 is_active "$game_window" || fail "a click on the game window did not activate it"
above "$about" "$game_window" || fail "a click on the game window hid About: $(stacking)"

# New game: the About stays open, over the new game window, which has the
# keyboard focus.
click $((x2 + 216)) $((y2 + 377))  # cmdNew
new_game=""
new_game_shown() {
    new_game=$(find_window 713 449 || true)
    [ -n "$new_game" ] && [ "$new_game" != "$game_window" ]
}
wait_until 20 new_game_shown || fail "no new game window"
wait_until 10 is_transient_for "$about" "$new_game" || fail "About did not follow the new game window"
wait_until 10 has_focus "$new_game" || fail "the new game window has no keyboard focus"
about_open "$about" || fail "About did not stay open"
above "$about" "$new_game" || fail "the new game window hid About: $(stacking)"
read -r gx gy < <(position "$new_game")
click $((gx + 100)) $((gy + 100))
wait_until 10 is_active "$new_game" || fail "a click on the new game window did not activate it"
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
session_spawn xmessage -geometry 900x700+0+0 "cover" >/dev/null 2>&1
cover_pid=$spawned
cover=""
cover_shown() { cover=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1); }
wait_until 10 cover_shown || fail "no covering window"
xdotool windowactivate --sync "$cover"
wait_until 10 is_active "$cover" || fail "the cover did not take the focus"
# The startup-notification messages on the display, as a launcher reads them.
session_spawn /usr/bin/python3 "$(dirname "$0")/startup_messages.py" >"$work/startup" 2>&1
listener_pid=$spawned
listening() { grep -q '^ready$' "$work/startup"; }
wait_until 10 listening || fail "no listener for startup messages: $(cat "$work/startup")"
second_start=$(date +%s%N)
"${as_player[@]}" DESKTOP_STARTUP_ID=launcher-1_TIME0 timeout 20 "$game" >"$work/second.log" 2>&1 ||
    fail "the second start failed ($?): $(cat "$work/second.log")"
echo "second start handed over in $(( ($(date +%s%N) - second_start) / 1000000 )) ms"
wait_until 10 is_active "$new_game" || fail "the game window is not active after the second start"
[ "$(xdotool search --onlyvisible --name '^Vintobolt$' | wc -l)" = 1 ] || fail "a second game window opened"
# Exactly one message: the start of that id is done ("remove"), not begun anew.
reported() { [ "$(wc -l <"$work/startup")" -ge 2 ]; }
wait_until 10 reported || fail "the launcher's start was not reported done: $(cat "$work/startup")"
[ "$(sed 1d "$work/startup")" = 'remove: ID="launcher-1_TIME0"' ] ||
    fail "the launcher's start was not reported done as such: $(sed 1d "$work/startup")"
import -window root "$shots/game-after-second-start.png"
kill "$listener_pid" "$cover_pid"
wait_until 10 gone "$cover_pid" || fail "the cover did not close"

# Alt+F4 on the game window, with the About window open, is Exit: both
# windows close and the program ends.
wait_until 10 about_open "$about" || fail "no About window before Alt+F4"
# The window manager closes the window it holds active; the keyboard focus
# follows its choice.
xdotool windowactivate --sync "$new_game"
wait_until 10 is_active "$new_game" || fail "the game window is not active for Alt+F4"
wait_until 10 has_focus "$new_game" || fail "the game window has no keyboard focus for Alt+F4"
xdotool key alt+F4
# The sanitizer build checks for leaks at the end, which takes its time.
wait_until 60 gone "$game_pid" ||
    fail "the game still runs 60 s after Alt+F4 (game window: $(find_window 713 449 || echo none)," \
         "About: $(find_window 392 125 "о программе" || echo none), active: $(active)," \
         "focus: $(xdotool getwindowfocus)): $(cat "$work/game.log")"
status=0
wait "$game_pid" || status=$?
((status == 0)) || fail "the game ended with status $status: $(cat "$work/game.log")"
! grep -qE "Sanitizer|runtime error:" "$work/game.log" || fail "$(cat "$work/game.log")"
echo "Alt+F4 ended the game"
