#!/usr/bin/env bash
# ./play.sh on a fresh machine of this one's Debian release for real: in a new
# minimal root of that release with empty package lists, as root, with nothing set, from a copy of the
# checkout. It installs the play set (tools/setup.sh play), builds the game
# and starts it; with no desktop there, the game says so in its one line and
# ends with status 1, which shows it built and ran. Slow (a real install and
# a build from nothing), so not among ./test.sh's tests.
#
# Usage: fresh_install_test.sh <source dir> <scratch root dir>
set -euo pipefail
src=$1 root=$2
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }

release=$( . /etc/os-release 2>/dev/null && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}" || true)
rm -rf "$root"
bash "$(dirname "$0")/debian_root.sh" "$root" "$release" "$src/tools/setup.sh"
bash "$src/tests/support/copy_checkout.sh" "$src" "$root/src"

start=$EPOCHREALTIME
status=0
# The compiler and CMake want /proc, in a mount namespace of the test's own.
unshare --mount --fork chroot "$root" /bin/sh -c \
    'mount -t proc proc /proc && exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root /src/play.sh' \
    >"$root/play.log" 2>"$root/play.err" || status=$?
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
said=$(tail -n 1 "$root/play.err")
if ((status != 1)) || [[ $said != "vintobolt: игре нужен рабочий стол, а его нет ("*")" ]]; then
    tail -n 30 "$root/play.log" "$root/play.err" >&2
    fail "./play.sh on a fresh Debian $release: status $status, not the game's 1 without a desktop (logs: $root/play.log, $root/play.err)"
fi
echo "./play.sh on a fresh Debian $release installed, built and started the game in $seconds s: $said"
rm -rf "$root"
