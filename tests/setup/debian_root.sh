#!/usr/bin/env bash
# Builds a minimal root of Debian <release> (mmdebstrap's minbase, what a new
# image of that release holds) in <dir>, its package lists empty, unless one
# is there already. The packages this machine has downloaded are linked in
# (not copied), and what `<setup script> test` would install besides is
# downloaded into it once, so that apt finds every package of the set-up here
# and a run's downloads stay on this machine. With "simulate", apt in the root
# only ever simulates installs: whoever runs apt in it leaves it as it is.
#
# Usage: debian_root.sh <dir> <release> <setup script> [simulate]
# Exits 77 (skipped) when not root, without mmdebstrap, for a release other
# than 12 or 13, or when Debian's mirror does not answer.
set -euo pipefail
root=$1 release=$2 setup=$3 simulate=${4:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

case $release in
    12) suite=bookworm ;;
    13) suite=trixie ;;
    *) skip "no fresh root is made of Debian ${release:-(none)}, only of Debian 12 and 13" ;;
esac
[ "$(id -u)" -eq 0 ] || skip "a Debian root and chroot need root"
command -v mmdebstrap >/dev/null || skip "no mmdebstrap (tools/setup.sh test installs it)"
[ ! -f "$root/.fresh" ] || exit 0

start=$EPOCHREALTIME
rm -rf "$root" "$root.new"
mkdir -p "$(dirname "$root")"
if ! mmdebstrap --variant=minbase --skip=essential/unlink --skip=cleanup/apt/cache \
        --setup-hook='mkdir -p "$1/var/cache/apt/archives"; cp -al /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
        "$suite" "$root.new" >"$root.log" 2>&1; then
    tail -n 20 "$root.log" >&2
    grep -q "Could not resolve\|Failed to fetch\|Temporary failure" "$root.log" &&
        skip "Debian's mirror does not answer (mmdebstrap's log: $root.log)"
    fail "mmdebstrap could not build a Debian $release root (its log: $root.log)"
fi

# The rest of the test set's packages, downloaded only (it would ask nothing,
# whatever the script says: this is no try of it). A failure here only means
# that the runs download more.
conf=$root.new/etc/apt/apt.conf.d/99download-only
printf 'APT::Get::Download-Only "true";\nAPT::Get::Assume-Yes "true";\n' >"$conf"
cp "$setup" "$root.new/setup.sh"
chroot "$root.new" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root bash /setup.sh test \
    </dev/null >>"$root.log" 2>&1 || echo "(the set-up's packages could not all be downloaded in advance: $root.log)"
rm -rf "$conf" "$root.new/setup.sh" "$root.new/var/lib/apt/lists" "$root.new"/var/cache/apt/*.bin
mkdir -p "$root.new/var/lib/apt/lists/partial"

[ "$simulate" != simulate ] ||
    echo 'APT::Get::Simulate "true";' >"$root.new/etc/apt/apt.conf.d/99simulate"
touch "$root.new/.fresh"
mv "$root.new" "$root"
echo "a fresh Debian $release root built in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"
