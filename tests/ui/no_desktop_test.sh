#!/usr/bin/env bash
# The real program started where there is no desktop to open its windows on
# (a text console, ssh without X forwarding): it says so in one line on its
# standard error and ends with status 1 by itself, before Qt would abort with
# a core dump; nothing on its standard output. One case a line: no display
# set, an X display nobody serves, a Wayland socket nobody serves.
#
# Usage: no_desktop_test.sh path/to/vintobolt
set -euo pipefail
game=$1
export LC_ALL=C.UTF-8  # the message is Russian
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

# A display number far above those that Xvfb -displayfd hands out, that no
# server holds.
n=4000
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done

cases=(
    "nothing set|не заданы ни WAYLAND_DISPLAY, ни DISPLAY"
    "DISPLAY=:$n|DISPLAY=:$n не открывается"
    "WAYLAND_DISPLAY=wayland-none|WAYLAND_DISPLAY=wayland-none не открывается"
)
for entry in "${cases[@]}"; do
    setting=${entry%%|*} said=${entry#*|}
    environment=(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM
                 -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/run")
    [ "$setting" = "nothing set" ] || environment+=("$setting")
    status=0
    "${environment[@]}" timeout 30 "$game" >"$work/out" 2>"$work/err" || status=$?
    ((status == 1)) || fail "$setting: status $status, not 1: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$setting: wrote to its standard output: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$setting: not one line: $(cat "$work/err")"
    grep -q "^vintobolt: игре нужен рабочий стол, а его нет (.*$said.*)$" "$work/err" ||
        fail "$setting: said $(cat "$work/err")"
    echo "$setting: $(cat "$work/err")"
done
