# A desktop of its own for a test (or benchmark) of the real program: an X
# server on a free display, a window manager, a private session bus and the
# accessibility bus, each started only once it answers, all ended at exit.
# Runs side by side with any other test, and with the machine's own desktop,
# without meeting them.
#
# Sourced by a bash script, which then calls what it needs:
#   session_start              a scratch directory ($session_dir) and a runtime
#                              directory ($XDG_RUNTIME_DIR) of its own; everything
#                              started later is ended when the script exits
#   start_x_server [SCREEN]    Xvfb, 1024x768x24 unless told; DISPLAY, Qt on xcb
#   start_window_manager       openbox on that display
#   start_session_bus          a session bus; DBUS_SESSION_BUS_ADDRESS
#   start_accessibility_bus    AT-SPI's bus beside it
#   session_spawn CMD...       CMD in the background, in a process group of its
#                              own, ended at exit; its pid in $spawned
#   wait_until SECONDS CMD...  runs CMD until it succeeds; fails after SECONDS
#   gone PID                   true once that process has ended
#   "${as_player[@]}" CMD...   runs CMD in the locale the script was started in
#                              (the game; the rest runs in C.UTF-8)
#   fail MESSAGE...            prints FAIL: MESSAGE and exits 1
# A script that runs its desktop as another user (a compositor that will not
# run as root) puts the command prefix in the array session_user, and hands
# that user $XDG_RUNTIME_DIR.
#
# Run as a command, it starts the parts named and runs the command in them,
# for a test in another language:
#   session.sh [--x11] [--window-manager] [--bus] [--accessibility] -- CMD...

# The tools of the tests read and write Russian text: xdotool's and the
# shell's patterns, wtype's and Python's arguments. They take a UTF-8 locale,
# which the caller need not have (a minimal system sets none). The game itself
# is started in the caller's locale (as_player), so that a run in any locale
# shows that the game does not depend on it.
session_player_locale=()
while IFS= read -r session_line; do
    session_player_locale+=("$session_line")
done < <(env | grep -E '^(LANG|LANGUAGE|LC_[A-Z_]+)=' || true)
unset session_line
export LC_ALL=C.UTF-8
as_player=(env -u LC_ALL "${session_player_locale[@]}")

fail() { echo "FAIL: $*" >&2; exit 1; }

# Microseconds since the epoch, without a process (and whatever the decimal
# point of the locale).
session_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

wait_until() {
    local end=$(($(session_now) + ${1%.*} * 1000000))
    shift
    until "$@"; do
        (($(session_now) < end)) || return 1
        sleep 0.05
    done
}

# The shell reaps its children as they end, so a child that has ended is gone.
gone() { ! kill -0 "$1" 2>/dev/null; }

session_pids=()

session_start() {
    session_dir=$(mktemp -d)
    mkdir -m 700 "$session_dir/run"
    export XDG_RUNTIME_DIR=$session_dir/run
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER
    trap session_end EXIT
}

# Last started, first ended: each gets TERM, and KILL if it is still there
# after five seconds.
session_end() {
    local i pid
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        pid=${session_pids[i]}
        kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || continue
        wait_until 5 gone "$pid" || kill -KILL -- "-$pid" "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$session_dir"
}

session_spawn() {
    setsid "${session_user[@]}" "$@" &
    spawned=$!
    session_pids+=("$spawned")
}

start_x_server() {
    local display=$session_dir/display
    exec {session_fd}>"$display"
    # -noreset: by default the server starts over when its last client
    # leaves, and a client that comes meanwhile (openbox, after a check of
    # ours) is turned away.
    setsid Xvfb -displayfd "$session_fd" -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset \
        >"$session_dir/xvfb.log" 2>&1 &
    session_pids+=($!)
    local xvfb=$!
    exec {session_fd}>&-
    # The number is told in full with its line's end.
    session_display_told() { read -r _ <"$display"; }
    wait_until 10 session_display_told || fail "Xvfb did not start: $(cat "$session_dir/xvfb.log")"
    export DISPLAY=":$(head -n1 "$display")" QT_QPA_PLATFORM=xcb
    session_x_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
    wait_until 10 session_x_answers ||
        fail "Xvfb on $DISPLAY does not answer ($(gone "$xvfb" && echo ended || echo running)):" \
             "$(cat "$session_dir/xvfb.log")"
}

# openbox sets its mark on the root window before it is done starting up;
# once it has answered a request (two desktops, then one again), it handles
# events. xdotool's first key changes the server's keyboard map, after which
# openbox reloads its key bindings, deaf to them meanwhile (a test's Alt+F4
# could go unheard): so a key of no effect goes first, before that request,
# which openbox then answers after the reload.
start_window_manager() {
    setsid openbox --sm-disable >"$session_dir/openbox.log" 2>&1 &
    session_pids+=($!)
    session_has_wm() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
    wait_until 30 session_has_wm ||
        fail "openbox did not start on $DISPLAY: $(cat "$session_dir/openbox.log")" \
             "(the X server: $(xdotool getdisplaygeometry 2>&1))"
    xdotool key alt
    # Asked again until it answers: a request that comes before openbox
    # listens to the root window is lost.
    session_desktops() {
        xdotool set_num_desktops "$1"
        [ "$(xdotool get_num_desktops)" = "$1" ]
    }
    wait_until 30 session_desktops 2 && wait_until 30 session_desktops 1 ||
        fail "openbox does not answer: $(cat "$session_dir/openbox.log")"
}

start_session_bus() {
    local started
    started=$("${session_user[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=${started%%$'\n'*}
    session_pids+=("${started##*$'\n'}")
}

# The launcher owns org.a11y.Bus on the session bus and answers with the
# accessibility bus's address once that bus runs.
start_accessibility_bus() {
    session_spawn /usr/libexec/at-spi-bus-launcher --launch-immediately
    session_has_atspi() {
        [[ $("${session_user[@]}" dbus-send --session --print-reply --dest=org.a11y.Bus \
                /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null) == *'string "unix:'* ]]
    }
    wait_until 10 session_has_atspi || fail "the accessibility bus did not start"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    session_start
    while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
        case $1 in
            --x11) start_x_server ;;
            --window-manager) start_window_manager ;;
            --bus) start_session_bus ;;
            --accessibility) start_accessibility_bus ;;
            *) fail "session.sh: unknown option $1" ;;
        esac
        shift
    done
    [ "$#" -gt 1 ] || fail "usage: session.sh [--x11] [--window-manager] [--bus] [--accessibility] -- CMD..."
    shift
    # The caller's locale, for a test that starts the game in it: one
    # assignment a line.
    SESSION_PLAYER_LOCALE=$(printf '%s\n' "${session_player_locale[@]}")
    export SESSION_PLAYER_LOCALE
    status=0
    "$@" || status=$?
    exit "$status"
fi
