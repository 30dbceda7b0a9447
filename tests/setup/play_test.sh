#!/usr/bin/env bash
# ./play.sh as a player runs it, up to the game window on a screen of its own
# (Xvfb with openbox), which it then closes: from a copy of the checkout with
# no build folder (what a fresh clone holds: the build from nothing), or in
# the checkout after ./test.sh's build (the build folder kept, its tests with
# it). Waits on events: the X server's display number, the window manager's
# mark on the root window, the window itself (xdotool's --sync), or the end of
# play.sh, whichever comes first.
#
# Usage: play_test.sh fresh <source dir>
#        play_test.sh built <source dir> <the build dir ctest runs in>
# Exits 77 (skipped) for "built" when the build dir is not the checkout's
# build/, which is the one ./play.sh uses.
set -euo pipefail
mode=$1 src=$2
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
pids=()
finish() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill -- "-${pids[i]}" 2>/dev/null || kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [ "${keep_logs:-}" ]; then echo "logs left in $work" >&2; else rm -rf "$work"; fi
}
trap finish EXIT

case $mode in
    fresh)
        tree=$work/clone
        bash "$src/tests/support/copy_checkout.sh" "$src" "$tree"
        [ ! -e "$tree/build" ] || fail "the copy holds a build folder"
        ;;
    built)
        tree=$src
        [ "$(realpath "$3")" = "$(realpath -m "$src/build")" ] ||
            { echo "SKIPPED: ctest runs in $3, not in the build/ that ./play.sh uses"; exit 77; }
        ;;
    *) fail "usage: $0 fresh|built <source dir> [build dir]" ;;
esac

# The X server tells its display number once it listens.
exec {told}> >(cat >"$work/display")
setsid Xvfb -displayfd "$told" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec {told}>&-
read -r -t 30 number < <(tail -f "$work/display" 2>/dev/null) || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number

# openbox marks the root window once it manages windows; xprop -spy prints the
# root window's properties again at each change (the mark's name is not known
# to the server before openbox makes it, so it cannot be watched alone).
coproc spy { exec xprop -root -spy 2>&1; }
pids+=("$spy_PID")
setsid openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
while read -r -t 30 line <&"${spy[0]}"; do
    [[ $line == _NET_SUPPORTING_WM_CHECK*"window id"* ]] && break
done
[[ ${line:-} == _NET_SUPPORTING_WM_CHECK*"window id"* ]] || fail "openbox did not start: $(cat "$work/openbox.log")"

start=$EPOCHREALTIME
keep_logs=1
# As from a terminal with nothing set but the screen: no locale, no session
# bus (so a game of its own, meeting no other).
(cd "$tree" && exec setsid env -i HOME="$HOME" PATH=/usr/sbin:/usr/bin:/sbin:/bin DISPLAY="$DISPLAY" \
    ./play.sh) >"$work/play.log" 2>&1 &
play=$!
pids+=("$play")
setsid xdotool search --sync --onlyvisible --name '^Vintobolt$' >"$work/window" 2>&1 &
watch=$!
pids+=("$watch")
status=0
wait -n "$play" "$watch" || status=$?
if ! kill -0 "$play" 2>/dev/null; then
    tail -n 30 "$work/play.log" >&2
    fail "./play.sh ended with status $status before the game window appeared (its output above, in $work/play.log)"
fi
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
[ -s "$work/window" ] || fail "no game window: $(cat "$work/window")"
echo "./play.sh ($mode): the game window after $seconds s"
grep -E '^\[[ 0-9]+%\] (Built|Linking)' "$work/play.log" | tail -n 3 || true

# The game ends when asked to, as at the end of a session.
kill -TERM "$play"
wait "$play" 2>/dev/null || true
keep_logs=
