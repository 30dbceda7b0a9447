#!/usr/bin/env bash
# The set-up scripts as they run on a fresh machine of the Debian release this
# one runs (12 or 13): as root, in a minimal root of that release whose
# package lists are empty, as on a new image, with no terminal to answer apt.
# apt goes its whole way there, its question and its downloads included, up
# to dpkg, whose command lines it prints instead of running them
# (Debug::pkgDPkgPM), so nothing is installed and the test takes seconds. It
# fails where set-up does: a missing `apt-get update` ("Unable to locate
# package"), a package name the release does not have, a conflict, a question
# apt would ask ("Do you want to continue?", answered by no one).
#
# Each run has a view of its own of the kept root (an overlay in a mount
# namespace, its changes in <views dir> in the build tree), and they go at
# once, each from empty lists:
#   - tools/setup.sh play, checked against what the game needs to build and to
#     run: debian/control's Build-Depends (without the tests' own) and the
#     package's Depends and Recommends, the built package's Depends where the
#     package test has built it, the packages of the libraries the built game
#     links, and the fonts the windows ask for;
#   - tools/setup.sh test;
#   - the checkout's own ./play.sh and ./test.sh, each of which must ask apt
#     for what its set asks (and the test set holds GoogleTest, Xvfb, Orca);
#   - tools/setup.sh play as a user, who is told the line to run.
#
# The root (debian_root.sh, some 20 s to build) is kept for the next runs, of
# any checkout on this machine, in $VINTOBOLT_DEBIAN_ROOT or else
# ~/.cache/vintobolt/debian-N-root, and built anew once a week. Runs hold its
# lock shared, and only making it holds the lock alone: runs of several
# checkouts go at once, and the root never changes under one.
#
# Usage: fresh_debian_test.sh <source dir> <built game> <package dir> <views dir>
# Exits 77 (skipped) when not root, on a machine that is not Debian 12 or 13,
# without mmdebstrap or overlays, or when Debian's mirror does not answer.
set -euo pipefail
src=$1 game=$2 packages=$3 views=$4
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
seconds() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

[ "$(id -u)" -eq 0 ] || skip "a Debian root and chroot need root"
release=$( . /etc/os-release 2>/dev/null && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}" || true)
case $release in
    12|13) ;;
    *) skip "this machine runs $( . /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}" || echo "no known system"), not Debian 12 or 13, whose set-up this is" ;;
esac

root=${VINTOBOLT_DEBIAN_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/vintobolt/debian-$release-root}
mkdir -p "$(dirname "$root")"
exec {lock}>"$root.lock"
stale() { [ ! -f "$root/.fresh" ] || [ -n "$(find "$root/.fresh" -mtime +7)" ]; }
flock -s "$lock"
if stale; then
    flock -x "$lock"
    if stale; then
        rm -f "$root/.fresh"
        bash "$(dirname "$0")/debian_root.sh" "$root" "$release" "$src/tools/setup.sh" simulate
    fi
    flock -s "$lock"
fi

rm -rf "$views"
mkdir -p "$views"
bash "$src/tests/support/copy_checkout.sh" "$src" "$views/checkout"
# The kernel or the container may not allow this test's overlay.
mkdir -p "$views/probe"/{upper,work,root}
unshare --mount mount -t overlay overlay \
    -o "lowerdir=$root,upperdir=$views/probe/upper,workdir=$views/probe/work" "$views/probe/root" \
    2>"$views/probe.log" || skip "no overlay of the root can be mounted here: $(cat "$views/probe.log")"
rm -rf "$views/probe" "$views/probe.log"

# Runs a command as root in a view of the root of its own, with the checkout
# in /src, in mount and PID namespaces that end with it (its mount and its
# processes go with them, however it ends). Its output goes to
# <views dir>/<name>.log; the view itself is removed after.
in_view() {  # <name> <command...>
    local dir=$views/$1 status=0; shift
    mkdir -p "$dir"/{upper/etc/apt/apt.conf.d,work,root}
    cp -a "$views/checkout" "$dir/upper/src"
    # (After the kept root's 99simulate, so these win.)
    printf '%s\n' 'APT::Get::Simulate "false";' 'Debug::pkgDPkgPM "true";' \
        >"$dir/upper/etc/apt/apt.conf.d/99up-to-dpkg"
    unshare --mount --pid --fork --kill-child \
        env lower="$root" dir="$dir" bash -euc '
            mount -t overlay overlay -o "lowerdir=$lower,upperdir=$dir/upper,workdir=$dir/work" "$dir/root"
            rm -rf "$dir/root/var/lib/apt/lists" "$dir/root"/var/cache/apt/*.bin
            mkdir -p "$dir/root/var/lib/apt/lists/partial"
            exec chroot "$dir/root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"
        ' - "$@" </dev/null >"$dir.log" 2>&1 || status=$?
    rm -rf "$dir"
    return "$status"
}

# The packages apt would install, as its plan in <log> lists them.
planned() {
    awk '/^The following NEW packages will be installed:$/ { on = 1; next }
         on && /^ / { print; next }
         { on = 0 }' "$1" | tr ' ' '\n' | sed '/^$/d' | sort
}

start=$EPOCHREALTIME
in_view setup-play bash /src/tools/setup.sh play & runs=("setup-play:$!")
in_view setup-test bash /src/tools/setup.sh test & runs+=("setup-test:$!")
in_view play.sh /src/play.sh & runs+=("play.sh:$!")
in_view test.sh /src/test.sh & runs+=("test.sh:$!")
in_view setup-user setpriv --reuid=65534 --regid=65534 --clear-groups bash /src/tools/setup.sh play &
runs+=("setup-user:$!")
declare -A status
for run in "${runs[@]}"; do
    status[${run%%:*}]=0
    wait "${run#*:}" || status[${run%%:*}]=$?
done
echo "Debian $release: set-up runs, each from empty lists in a view of its own, done in $(seconds "$start") s (their logs: $views/*.log)"

for set in play test; do
    log=$views/setup-$set.log
    if ((status[setup-$set] != 0)); then
        tail -n 20 "$log" >&2
        grep -q '^Do you want to continue?' "$log" &&
            fail "tools/setup.sh $set stopped at apt's question, which no one answers on a fresh machine's set-up (its output above, in $log)"
        # Set-up's fault, or the mirror's?
        grep -q "Could not resolve\|Temporary failure resolving\|Failed to fetch .*InRelease" "$log" &&
            skip "Debian's mirror does not answer: $(grep -m 1 "Could not resolve\|Temporary failure\|Failed to fetch" "$log")"
        fail "tools/setup.sh $set failed with status ${status[setup-$set]} in a fresh Debian $release root (its output above, in $log)"
    fi
    [ -n "$(planned "$log")" ] || fail "tools/setup.sh $set planned no install from a bare root: $(tail -n 5 "$log")"
    echo "tools/setup.sh $set: $(planned "$log" | wc -l) packages to install"
done

# Each script asks apt for its own set: the same packages as the set-up of
# that set from the same bare root (whatever the script does after, here
# without a compiler).
some() {  # <names, one a line>: the first dozen of them, and how many
    local n
    n=$(sed '/^$/d' <<<"$1" | wc -l)
    ((n)) || { echo nothing; return; }
    echo "$(head -n 12 <<<"$1" | xargs echo)$( ((n > 12)) && echo " … ($n in all)")"
}
# The test set holds the tests' own tools.
for tool in libgtest-dev:GoogleTest xvfb:Xvfb orca:Orca; do
    grep -qx "${tool%%:*}" <<<"$(planned "$views/test.sh.log")" ||
        fail "./test.sh on a fresh machine would not install ${tool#*:} (${tool%%:*}; its output in $views/test.sh.log)"
done
for script in play test; do
    asked=$(planned "$views/$script.sh.log") set=$(planned "$views/setup-$script.log")
    if [ "$asked" != "$set" ]; then
        tail -n 10 "$views/$script.sh.log" >&2
        fail "./$script.sh asks apt for $(sed '/^$/d' <<<"$asked" | wc -l) packages where" \
             "tools/setup.sh $script asks for $(wc -l <<<"$set"): it leaves out $(some "$(comm -13 <(echo "$asked") <(echo "$set"))")," \
             "and adds $(some "$(comm -23 <(echo "$asked") <(echo "$set"))") (its output in $views/$script.sh.log)"
    fi
done
echo "./play.sh and ./test.sh ask apt for the play set and the test set"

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

present=$(chroot "$root" dpkg-query -W -f '${Package}\n')
have=$(printf '%s\n%s\n' "$present" "$(planned "$views/setup-play.log")" | sort -u)

needed=()
while read -r group; do needed+=("$group#debian/control Build-Depends"); done < <(
    control_field vintobolt Build-Depends | names | grep -v '^debhelper-compat')
for field in Depends Recommends; do
    while read -r group; do needed+=("$group#debian/control $field"); done < <(
        sed -n '/^Package:/,$p' "$src/debian/control" | control_field vintobolt "$field" | names)
done
deb=$(ls "$packages"/vintobolt_*.deb 2>/dev/null | head -n 1 || true)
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
    fail "tools/setup.sh play leaves out what the game needs on Debian $release (above; its plan in $views/setup-play.log)"
fi
echo "tools/setup.sh play: all ${#needed[@]} needs of the game met"

# A player who is not root is told the line to run, for the same packages
# that root installs; nothing is installed.
told=$(sed -n 's/^  apt-get install -y --no-install-recommends //p' "$views/setup-user.log")
installing=$(sed -n 's/^Installing: //p' "$views/setup-play.log")
((status[setup-user] == 1)) && [ -n "$told" ] && [ "$told" = "$installing" ] ||
    fail "tools/setup.sh play as a user: status ${status[setup-user]} (not 1), told $(cat "$views/setup-user.log")" \
         "where root installs: $installing"
rm -rf "$views/checkout"
echo "tools/setup.sh play and test, ./play.sh and ./test.sh set up a fresh Debian $release; a user is told the line to run"
