#!/usr/bin/env bash
# Builds the Debian package as Debian does (dpkg-buildpackage with debian/rules,
# the source package and the binary one) from a copy of the checkout, and fails on any error or warning of lintian, on
# a file the package should hold and does not or holds and should not, and on
# a version that differs from the project's: the newest entry of
# debian/changelog names the project's version, and the metadata's releases
# are the changelog's entries, version and day, newest first.
#
# The copy holds what a commit would: the tracked files as they are now and the
# new files that git does not ignore, so no build directory is packaged. The
# package build runs no tests (nocheck): ./test.sh runs them itself. The
# package and lintian's report are left in <output dir> for a look.
#
# Usage: package-test.sh <source dir> <output dir> <version> <desktop id> <icon size>...
# Exits 77 (skipped) where the Debian tools are missing.
set -euo pipefail
src=$1 out=$2 version=$3 id=$4
shift 4
sizes=("$@")
# lintian and the package's tools read the Russian texts of the manual page
# and the metadata.
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

missing=()
command -v dpkg-buildpackage >/dev/null || missing+=(dpkg-dev)
command -v dh >/dev/null || missing+=(debhelper)
command -v lintian >/dev/null || missing+=(lintian)
((${#missing[@]} == 0)) ||
    skip "no ${missing[*]} to build and check the Debian package (tools/setup.sh installs them as root)"
# The build's scratch in the build tree, and what lintian and the build
# write to a temporary directory there too: a run killed outright (by its
# timeout) leaves nothing in /tmp.
mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$(dirname "$out")/package-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR=$work/tmp
tree=$work/vintobolt-$version
bash "$src/tests/support/copy_checkout.sh" "$src" "$tree"

changelog=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
[ "$changelog" = "$version" ] ||
    fail "debian/changelog's newest entry is $changelog, the project is $version"

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
start=$SECONDS
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
        dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    fail "dpkg-buildpackage failed"
fi
echo "package built in $((SECONDS - start)) s"

arch=$(dpkg --print-architecture)
deb=$work/vintobolt_${version}_$arch.deb
changes=$work/vintobolt_${version}_$arch.changes
[ -f "$deb" ] || fail "no $(basename "$deb") was built"
rm -rf "$out"
mkdir -p "$out"
cp "$deb" "$out"

# The .changes names the source package, the package, its debug symbols and
# the build's record; lintian checks them all, the source against debian/ (the
# copyright file against the licences of the files, for one).
start=$SECONDS
set +e
# lintian of Debian 13 fails the package whenever AppStream 1.0 warns of its
# metadata, as it does for the homepage the game does not have; the install
# test validates the same metadata with only that warning told as a note,
# so lintian's tag, which Debian 12's lintian does not know, is left to it.
suppressed=()
lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1 &&
    suppressed=(--suppress-tags appstream-metadata-validation-failed)
lintian --fail-on error,warning --display-info "${suppressed[@]}" "$changes" >"$out/lintian.txt"
status=$?
set -e
cat "$out/lintian.txt"
echo "lintian took $((SECONDS - start)) s"
((status == 0)) || fail "lintian reports errors or warnings (above)"

# Exactly these files: the program where Debian wants games, the files of
# cmake --install, and what debhelper adds and compresses.
expected=(
    usr/games/vintobolt
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/dbus-1/services/$id.service"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    usr/share/man/man6/vintobolt.6.gz
    usr/share/man/ru/man6/vintobolt.6.gz
    usr/share/doc/vintobolt/copyright
    usr/share/doc/vintobolt/changelog.gz
)
for n in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${n}x$n/apps/$id.png")
done
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "the package's files differ from the expected list (< expected, > packaged)"
fi

# The menu entry and the session bus start the program where the package
# puts it.
for file in "usr/share/applications/$id.desktop" "usr/share/dbus-1/services/$id.service"; do
    text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$file")
    grep -qx "Exec=/usr/games/vintobolt" <<<"$text" || fail "$file does not start /usr/games/vintobolt: $text"
done

# The metadata's releases and the changelog's entries: the same versions on
# the same days (the changelog's in UTC), in the same order.
releases=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/metainfo/$id.metainfo.xml" |
    grep -o '<release version="[^"]*" date="[^"]*"' | sed 's/.*version="\([^"]*\)" date="\([^"]*\)"/\1 \2/')
entries=$(dpkg-parsechangelog -l "$tree/debian/changelog" --all --format rfc822 |
    while read -r field value; do
        case $field in
        Version:) entry=$value ;;
        Timestamp:) echo "$entry $(date -u -d "@$value" +%F)" ;;
        esac
    done)
if [ "$releases" != "$entries" ]; then
    diff <(echo "$entries") <(echo "$releases") >&2 || true
    fail "the metadata's releases differ from debian/changelog's entries (< changelog, > metadata)"
fi

# dpkg-shlibdeps found the Qt libraries the program links.
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries: $depends"
# What no link names: Qt's own texts in Russian and the windows' font are
# needed, and Qt's Wayland plugin is recommended (without it a Wayland
# desktop shows the game through XWayland).
names() { dpkg-deb -f "$deb" "$1" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (:].*//'; }
for p in qt6-translations-l10n fonts-dejavu-core; do
    names Depends | grep -qx "$p" || fail "Depends lacks $p: $depends"
done
names Recommends | grep -qx qt6-wayland || fail "Recommends lacks qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"

echo "package $(basename "$deb"): ${#expected[@]} files, lintian clean"
