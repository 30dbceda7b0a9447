#!/usr/bin/env bash
# tools/setup.sh as it runs on a fresh Debian 12 machine: as root, in a
# minimal Debian 12 root whose package lists are empty, as on a new image.
# apt only simulates the installs there (APT::Get::Simulate in the root's apt
# configuration; the lists themselves are fetched), so the test takes seconds
# and still fails where set-up does: a missing `apt-get update` ("Unable to
# locate package"), a package name Debian 12 does not have, a conflict.
# Then what `tools/setup.sh play` would install is checked against what the
# game needs to build and to run: debian/control's Build-Depends (without the
# tests' own) and the package's Depends and Recommends, the built package's
# Depends where the package test has built it, the packages of the libraries
# the built game links, and the fonts the windows ask for.
#
# The root (debian_root.sh, some 20 s to build) is kept for the next runs, of
# any checkout on this machine, in $VINTOBOLT_DEBIAN_ROOT or else
# ~/.cache/vintobolt/debian-12-root, and built anew once a week: it only ever
# simulates, so it stays fresh; its lists are emptied before each run. One
# run at a time uses it.
#
# Usage: fresh_debian_test.sh <source dir> <built game> [<package dir>]
# Exits 77 (skipped) when not root or without mmdebstrap, or when Debian's
# mirror does not answer.
set -euo pipefail
src=$1 game=$2 packages=${3:-}
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

root=${VINTOBOLT_DEBIAN_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/vintobolt/debian-12-root}
mkdir -p "$(dirname "$root")"
exec {lock}>"$root.lock"
flock "$lock"
[ -z "$(find "$root/.fresh" -mtime +7 2>/dev/null)" ] || rm -f "$root/.fresh"
bash "$(dirname "$0")/debian_root.sh" "$root" simulate

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
empty_lists() {
    rm -rf "$root/var/lib/apt/lists" "$root"/var/cache/apt/*.bin
    mkdir -p "$root/var/lib/apt/lists/partial"
}

# Runs tools/setup.sh SET in the root from empty lists; leaves its output in
# $out and the packages it would install in $planned.
run_setup() {
    local set=$1 status=0 start=$EPOCHREALTIME
    empty_lists
    cp "$src/tools/setup.sh" "$root/tmp/setup.sh"
    out=$root/tmp/setup-$set.log
    in_root bash /tmp/setup.sh "$set" >"$out" 2>&1 || status=$?
    if ((status != 0)); then
        tail -n 20 "$out" >&2
        # Set-up's fault, or the mirror's?
        empty_lists
        in_root apt-get update -q >"$root/tmp/update.log" 2>&1 ||
            skip "Debian's mirror does not answer: $(tail -n 3 "$root/tmp/update.log")"
        fail "tools/setup.sh $set failed with status $status in a fresh Debian 12 root (its output above, in $out)"
    fi
    planned=$(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$out")
    [ -n "$planned" ] || fail "tools/setup.sh $set planned no install from a bare root: $(tail -n 5 "$out")"
    echo "tools/setup.sh $set: $(wc -l <<<"$planned") packages to install, in" \
         "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s"
}

# The names in a Depends-like field, one group of alternatives a line
# ("a|b"), without versions, architectures or build profiles; the tests'
# own (<!nocheck>) and substitutions left out.
names() {
    tr ',' '\n' | grep -v '<!nocheck>' | sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/:any//g; s/ //g' |
        grep -v '^\$\|^$' || true
}
control_field() {  # <stanza's first field value> <field>
    awk -v first="$1" -v field="$2" '
        /^(Source|Package):/ { on = ($2 == first) }
        on && $0 ~ "^" field ":" { grab = 1; sub("^" field ":", ""); print; next }
        on && grab && /^[ \t]/ { print; next }
        { grab = 0 }' "$src/debian/control"
}

run_setup play
present=$(in_root dpkg-query -W -f '${Package}\n')
have=$(printf '%s\n%s\n' "$present" "$planned" | sort -u)

needed=()
while read -r group; do needed+=("$group#debian/control Build-Depends"); done < <(
    control_field vintobolt Build-Depends | names | grep -v '^debhelper-compat')
for field in Depends Recommends; do
    while read -r group; do needed+=("$group#debian/control $field"); done < <(
        sed -n '/^Package:/,$p' "$src/debian/control" | control_field vintobolt "$field" | names)
done
deb=$(ls "${packages:-/nonexistent}"/vintobolt_*.deb 2>/dev/null | head -n 1 || true)
# (Read once: the package test may be writing it anew meanwhile.)
if [ -n "$deb" ] && depends=$(dpkg-deb -f "$deb" Depends 2>/dev/null); then
    while read -r group; do needed+=("$group#$(basename "$deb") Depends"); done < <(names <<<"$depends")
else
    echo "(no package built yet: its Depends are not checked this time)"
fi
# The libraries the game links, by the packages of this machine that hold
# them (dpkg knows some by their path before /usr was merged).
libs=()
while read -r lib; do
    libs+=("$lib" "$(realpath "$lib")" "${lib#/usr}")
done < <(ldd "$game" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p')
while IFS= read -r owned; do
    for owner in ${owned%%: /*}; do
        owner=${owner%,}
        needed+=("${owner%%:*}#a library the game links: ${owned#*: }")
    done
done < <(dpkg -S "${libs[@]}" 2>/dev/null || true)
# The windows ask for Liberation Sans and Liberation Mono before DejaVu
# (ui/looks/look.cpp), which the package's Depends brings.
needed+=("fonts-liberation2#the windows' fonts")

missing=()
for entry in "${needed[@]}"; do
    group=${entry%%#*} why=${entry#*#}
    found=
    for name in ${group//|/ }; do
        grep -qx "$name" <<<"$have" && found=1
    done
    [ -n "$found" ] || missing+=("$group ($why)")
done
if ((${#missing[@]})); then
    printf '  %s\n' "${missing[@]}" >&2
    fail "tools/setup.sh play leaves out what the game needs (above; its plan in $out)"
fi
echo "tools/setup.sh play: all ${#needed[@]} needs of the game met"

run_setup test

# A player who is not root is told the line to run, for the same packages
# that root installs; nothing is installed.
empty_lists
status=0
in_root setpriv --reuid=65534 --regid=65534 --clear-groups bash /tmp/setup.sh play \
    >"$root/tmp/setup-user.log" 2>&1 || status=$?
told=$(sed -n 's/^  apt-get install -y --no-install-recommends //p' "$root/tmp/setup-user.log")
installing=$(sed -n 's/^Installing: //p' "$root/tmp/setup-play.log")
((status == 1)) && [ -n "$told" ] && [ "$told" = "$installing" ] ||
    fail "tools/setup.sh play as a user: status $status (not 1), told $(cat "$root/tmp/setup-user.log")" \
         "where root installs: $installing"
echo "tools/setup.sh play and test set up a fresh Debian 12; a user is told the line to run"
