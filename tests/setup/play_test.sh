#!/usr/bin/env bash
# ./play.sh as a player runs it, up to the game window on a screen of its own
# (Xvfb with openbox, from tests/support/run_in_session.py), which it then closes: from a copy of the checkout with
# no build folder (what a fresh clone holds: the build from nothing), or in
# the checkout after ./test.sh's build (the build folder kept, its tests with
# it). Waits on events: the window itself (xdotool's --sync), or the end of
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

[ -n "${DISPLAY:-}" ] || fail "no X server: run this under tests/support/run_in_session.py --x11 --window-manager"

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
