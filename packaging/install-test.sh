#!/usr/bin/env bash
# Installs a build for one user (into ~/.local of a scratch home) and checks
# that a Linux desktop gets what it needs: exactly the expected files, a menu
# entry and metadata that the freedesktop validators accept, and an entry
# whose command, icon and metadata point at files that were really installed,
# and manual pages that man renders without a warning; and what the entry,
# the metadata and the manual pages say of the game (its name, version,
# language, summary and kind) is what the game says of itself. Installs it once more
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

# In the build tree, so that a run cut short leaves nothing outside it.
scratch=$(mktemp -d -p "$build/packaging" install-test.XXXXXX)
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
# The game has no web site (About says «сайт: нет»), and AppStream 1.0
# (Debian 13) warns of a missing homepage: that one is told as a note, and
# every other warning fails as before (AppStream 0.16, Debian 12, has no such
# warning to name). The package test's lintian rests on this check.
homepage=()
appstreamcli --version | grep -q 'version: 0\.' || homepage=(--override=url-homepage-missing=info)
appstreamcli validate-tree --no-net "${homepage[@]}" "$prefix" ||
    fail "appstreamcli rejects the installed metadata"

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

# What the menu entry, the metadata and the manual pages say of the game is
# what the game says of itself: its name (its window's title), its version
# (its --version), its language (the Russian of its texts), one summary in
# each language, and its kind (a game, an adventure, section 6 of the manual).
layout=$build/tests/ui/layout.json
[ -f "$layout" ] || fail "no $layout, the game's own layout (the target 'layout' writes it)"
title=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["game"]["title"])' "$layout")
said=$("$prefix/$bindir/vintobolt" --version)
[ "$said" = "vintobolt $version" ] || fail "the installed program says '$said', not 'vintobolt $version'"
help=$("$prefix/$bindir/vintobolt" --help | sed 's/vintobolt//g; s/--*[a-z]*//g')
[ -n "$help" ] && [[ ! $help =~ [A-Za-z] ]] || fail "the program's help is not in Russian alone: $help"
# The metadata's values, one "key value" a line.
facts=$(python3 - "$metainfo" <<'PYTHON'
import sys
import xml.etree.ElementTree as tree

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
root = tree.parse(sys.argv[1]).getroot()
def texts(path, lang=None):
    return [e.text.strip() for e in root.findall(path) if e.get(LANG) == lang]
print("name", ";".join(texts("name")))
print("summary", ";".join(texts("summary")))
print("summary[ru]", ";".join(texts("summary", "ru")))
print("categories", ";".join(texts("categories/category")))
print("languages", ";".join(texts("languages/lang")))
print("binary", ";".join(texts("provides/binary")))
PYTHON
)
meta() { sed -n "s/^$(printf '%s' "$1" | sed 's/[][]/\\&/g') //p" <<<"$facts"; }
same() { [ "$2" = "$3" ] || fail "$1 is '$2', not '$3'"; }
same "the metadata's name" "$(meta name)" "$title"
same "the menu entry's Name" "$(key Name "$desktop")" "$title"
same "the metadata's languages" "$(meta languages)" ru
same "the metadata's program" "$(meta binary)" vintobolt
same "the menu entry's Comment" "$(key Comment "$desktop")" "$(meta summary)"
same "the menu entry's Russian Comment" "$(key 'Comment\[ru\]' "$desktop")" "$(meta 'summary[ru]')"
same "the metadata's categories" "$(meta categories)" "$(key Categories "$desktop" | sed 's/;$//')"
[[ ";$(meta categories);" == *";Game;"* ]] || fail "the categories '$(meta categories)' do not make it a game"
# The manual: section 6, games, and its NAME line the summary (without the
# article, lower case), in English and in Russian.
name_line() { sed -n '/^\.SH \(NAME\|ИМЯ\)/{n;s/^vintobolt \\- //p}' "$prefix/$1"; }
first_lower() { python3 -c 'import sys; t = sys.argv[1]; print(t[:1].lower() + t[1:])' "$1"; }
same "the English manual's NAME" "$(name_line share/man/man6/vintobolt.6)" "$(first_lower "$(meta summary | sed 's/^A //')")"
same "the Russian manual's NAME" "$(name_line share/man/ru/man6/vintobolt.6)" "$(first_lower "$(meta 'summary[ru]')")"
for page in share/man/man6/vintobolt.6 share/man/ru/man6/vintobolt.6; do
    [[ $(grep -m1 '^\.TH' "$prefix/$page") == ".TH VINTOBOLT 6 "*"\"$title $version\""* ]] ||
        fail "$page is not in section 6 for $title $version: $(grep -m1 '^\.TH' "$prefix/$page")"
done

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
