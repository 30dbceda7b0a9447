#!/usr/bin/env bash
# Runs ./test.sh for another Debian release, in a root of that release kept
# on this machine: a fresh machine of it as mmdebstrap makes one (git only),
# where the checkout's own tools/setup.sh test installs what the tests need.
#
# The root is kept in ${XDG_CACHE_HOME:-~/.cache}/vintobolt/suite-debian-N
# for the next runs of any checkout, and made anew once it is a week old.
# Making it, refreshing it and installing into it hold its lock alone; runs
# share the lock, so several checkouts test in it at once, and a run waits
# for another only where the root must be made or installed into.
#
# The run sees a copy of the checkout (what a commit would hold, as a git
# repository of its own) in build/debian-N/vintobolt of this checkout, so
# its build and its logs stay in this build tree. It runs in mount and PID
# namespaces of its own, as a machine of that release would: its own /proc,
# /sys and /dev from this machine, an empty /tmp and /run, an empty
# environment; everything it starts ends with it.
#
# Usage: tools/release-root.sh <release number> [<command>...]
#   runs ./test.sh for that release there, or the command given, in the copy
#   of the checkout (a build there is kept from run to run: for example
#   `tools/release-root.sh 13 ctest --test-dir build -R game_with_orca`
#   after a first run)
# Without root, says which command to run instead and exits 77.
set -euo pipefail
release=$1
shift
src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build
(($#)) || set -- bash test.sh "$release"
case $release in
    12) suite=bookworm ;;
    13) suite=trixie ;;
    *) echo "release-root.sh: no Debian release $release here (12 or 13)" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED Debian $release: its root needs root; run: sudo ./test.sh $release"
    exit 77
fi
command -v mmdebstrap >/dev/null || { echo "release-root.sh: no mmdebstrap" >&2; exit 1; }

cache=${XDG_CACHE_HOME:-$HOME/.cache}/vintobolt
root=$cache/suite-debian-$release
mkdir -p "$cache"
exec {lock}>"$root.lock"
seconds() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }'; }

# Makes the root anew when it is missing or a week old, with the lock held
# alone (once the runs in it have ended); a run that finds it fresh keeps
# the lock shared, and waits for no other checkout's run.
stale() { [ ! -f "$root/.fresh" ] || [ -n "$(find "$root/.fresh" -mtime +7)" ]; }
flock -s "$lock"
stale && flock -x "$lock"
if stale; then
    start=$EPOCHREALTIME
    rm -rf "$root" "$root.new"
    if ! mmdebstrap --variant=apt --include=git,ca-certificates,locales "$suite" "$root.new" \
            >"$root.log" 2>&1; then
        tail -n 20 "$root.log" >&2
        echo "release-root.sh: mmdebstrap could not make a Debian $release root (its log: $root.log)" >&2
        exit 1
    fi
    touch "$root.new/.fresh"
    mv "$root.new" "$root"
    echo "Debian $release: a fresh root made in $(seconds "$start") s"
fi

# One namespace for the whole run: the root a mount point of its own (so that
# the tests can make namespaces inside it), the machine's /proc, /sys and
# /dev, and this run's own /tmp and /run and the copy of the checkout.
in_root() {  # <dir mounted at /work> <command...>
    local work=$1; shift
    unshare --mount --pid --fork --kill-child --propagation private \
        env root="$root" work="$work" bash -euc '
            mount --bind "$root" "$root"
            mount -t proc proc "$root/proc"
            mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
            mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
            mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
            mount -t tmpfs -o mode=755 tmpfs "$root/run"
            mkdir -p "$root/work"
            mount --bind "$work" "$root/work"
            exec chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"
        ' - "$@"
}

# The copy of the checkout, a repository of its own (the set-up tests copy
# it with git as they copy this one); its build folders stay.
work=$build/debian-$release
copy=$work/vintobolt
mkdir -p "$copy"
find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name .git -exec rm -rf {} +
bash "$src/tests/support/copy_checkout.sh" "$src" "$copy"
git -C "$copy" init -q
git -C "$copy" add -A
git -C "$copy" -c user.name=test -c user.email=test@invalid commit -q --allow-empty -m "the checkout as it is"

# Installs what is missing, with the lock held alone (apt allows one at a
# time, and no run is to see a half-made install); tools/setup.sh run as
# another user only says whether anything is, so a run that finds all there
# keeps the lock shared. Then tests with the lock shared.
if ! in_root "$work" setpriv --reuid=65534 --regid=65534 --clear-groups \
        bash /work/vintobolt/tools/setup.sh test >/dev/null 2>&1; then
    flock -x "$lock"
    start=$EPOCHREALTIME
    in_root "$work" bash /work/vintobolt/tools/setup.sh test >"$work/setup.log" 2>&1 || {
        tail -n 20 "$work/setup.log" >&2
        echo "Debian $release: tools/setup.sh test failed in its root (its log: $work/setup.log)" >&2
        exit 1
    }
    grep -q '^Installing:' "$work/setup.log" && echo "Debian $release: set up in $(seconds "$start") s"
fi
flock -s "$lock"
echo "Debian $release: in its root; the build and the logs are in $copy/build"
in_root "$work" bash -c 'cd /work/vintobolt && exec "$@"' - "$@"
