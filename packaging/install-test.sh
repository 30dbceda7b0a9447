#!/usr/bin/env bash
# Installs a build for one user (into ~/.local of a scratch home) and checks
# that a Linux desktop gets what it needs: exactly the expected files, a menu
# entry and metadata that the freedesktop validators accept, and an entry
# whose command, icon and metadata point at files that were really installed,
# and manual pages that man renders without a warning. Installs it once more
# for /usr (under a DESTDIR): the menu entry and the session bus's service file
# name the program by its full path under either prefix.
#
# Usage: install-test.sh <build dir> <desktop id> <version> <program's dir> <icon size>...
set -euo pipefail
build=$1 id=$2 version=$3 bindir=$4
shift 4
sizes=("$@")
# The manual pages and the metadata are in Russian too.
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli convert man; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/home/.local
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
    "$bindir/vintobolt"
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/dbus-1/services/$id.service"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man6/vintobolt.6
    share/man/ru/man6/vintobolt.6
)
for n in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${n}x$n/apps/$id.png")
done

# The same set of files, nothing missing and nothing extra (an extra file would
# also end up in the Debian package, whose own test lists its files).
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "installed files differ from the expected list (< expected, > installed)"
fi
[ -x "$prefix/$bindir/vintobolt" ] || fail "$bindir/vintobolt is not executable"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
# validate-tree checks the metadata and that its launchable entry is installed.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed metadata"

# The entry's icon names what was installed, and the entry is started over
# the session bus, whose service file owns the id's name.
key() { sed -n "s/^$1=//p" "$2"; }
[ "$(key Icon "$desktop")" = "$id" ] || fail "Icon is '$(key Icon "$desktop")', not the installed icon $id"
# A game with windows of its own: no terminal is opened for it.
[ "$(key Terminal "$desktop")" = false ] || fail "Terminal is '$(key Terminal "$desktop")': the menu would open a terminal"
[ "$(key DBusActivatable "$desktop")" = true ] || fail "the entry is not DBusActivatable"
service=$prefix/share/dbus-1/services/$id.service
[ "$(sed -n 1p "$service")" = "[D-BUS Service]" ] || fail "$id.service has no [D-BUS Service] group"
[ "$(key Name "$service")" = "$id" ] || fail "the service's Name is '$(key Name "$service")', not $id"

# The entry and the service start the program by its full path, where the
# prefix put it (under the destination directory of a staged install).
starts_program() {
    local destdir=$1 at=$2 program file
    case $bindir in /*) program=$bindir/vintobolt ;; *) program=$at/$bindir/vintobolt ;; esac
    [ -x "$destdir$program" ] || fail "no program at $program"
    for file in "share/applications/$id.desktop" "share/dbus-1/services/$id.service"; do
        [ "$(key Exec "$destdir$at/$file")" = "$program" ] ||
            fail "$file of the $at install starts '$(key Exec "$destdir$at/$file")', not $program"
    done
}
starts_program "" "$prefix"
DESTDIR=$scratch/staged cmake --install "$build" --prefix /usr >/dev/null
starts_program "$scratch/staged" /usr
desktop-file-validate "$scratch/staged/usr/share/applications/$id.desktop" ||
    fail "desktop-file-validate rejects the /usr install's $id.desktop"

# The metadata describes this id and this version.
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release in the metadata is '$newest', the project is $version"

# Each PNG is square at its size and has something drawn on it.
for n in "${sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${n}x$n/apps/$id.png
    read -r w h opaque < <(convert "$png" -alpha on -format '%w %h %[fx:maxima.a]\n' info:)
    [ "$w $h" = "$n $n" ] || fail "the ${n}x$n icon is ${w}x$h"
    [ "$opaque" != 0 ] || fail "the ${n}x$n icon is fully transparent"
done

# The manual pages render without a warning from man or groff, each for this
# version, the Russian one in Russian.
render() { MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/$1"; }
for page in share/man/man6/vintobolt.6 share/man/ru/man6/vintobolt.6; do
    warnings=$(render "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns on $page: $warnings"
    [[ $(render "$page") == *"Vintobolt $version"* ]] || fail "$page does not name version $version"
done
[[ $(render share/man/ru/man6/vintobolt.6) == *КЛАВИШИ* ]] ||
    fail "the Russian manual page has no section КЛАВИШИ"

echo "installed and valid: ${#expected[@]} files"
