#!/usr/bin/env bash
# Builds a minimal Debian 12 root (mmdebstrap's minbase, what a new Debian 12
# image holds) in <dir>, its package lists empty, unless one is there already;
# with "simulate", apt there only ever simulates installs. The packages this
# machine has downloaded are linked in (not copied); what is missing comes
# from the mirror.
#
# Usage: debian_root.sh <dir> [simulate]
# Exits 77 (skipped) when not root, without mmdebstrap, or when Debian's
# mirror does not answer.
set -euo pipefail
root=$1 simulate=${2:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "a Debian root and chroot need root"
command -v mmdebstrap >/dev/null || skip "no mmdebstrap (tools/setup.sh test installs it)"
[ ! -f "$root/.fresh" ] || exit 0

hooks=(--setup-hook='mkdir -p "$1/var/cache/apt/archives"; cp -al /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true')
[ "$simulate" != simulate ] ||
    hooks+=(--customize-hook='echo "APT::Get::Simulate \"true\";" >"$1/etc/apt/apt.conf.d/99simulate"')
start=$EPOCHREALTIME
rm -rf "$root" "$root.new"
mkdir -p "$(dirname "$root")"
if ! mmdebstrap --variant=minbase --skip=essential/unlink "${hooks[@]}" bookworm "$root.new" \
        >"$root.log" 2>&1; then
    tail -n 20 "$root.log" >&2
    grep -q "Could not resolve\|Failed to fetch\|Temporary failure" "$root.log" &&
        skip "Debian's mirror does not answer (mmdebstrap's log: $root.log)"
    fail "mmdebstrap could not build a Debian 12 root (its log: $root.log)"
fi
touch "$root.new/.fresh"
mv "$root.new" "$root"
echo "a fresh Debian 12 root built in $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"
