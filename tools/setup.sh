#!/usr/bin/env bash
# Installs the Debian packages that are missing (Debian 12 and 13 name them
# alike), for playing or for testing: as root with apt-get; otherwise prints
# the line to run and fails.
#
# Usage: tools/setup.sh play   what building and playing the game needs
#        tools/setup.sh test   that, and everything the tests run
set -euo pipefail

# Building and playing: the compiler, CMake, Qt 6 with Svg, Qt's Wayland
# platform and its own texts in Russian, and the fonts the windows ask for.
play=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
    qt6-wayland
    qt6-translations-l10n  # Qt's own texts (context menus) in Russian
    libxcb1-dev  # the windows keep off the task bar on X11
    libwayland-dev wayland-protocols  # a token of the game's own on Wayland
    fonts-dejavu-core fonts-liberation2
)

# Testing, one line for each kind of test.
test=(
    libgtest-dev  # the core's tests
    xvfb xauth openbox x11-utils xdotool imagemagick  # the window tests under X11
    python3-xlib  # ...reading the startup messages as a launcher does
    dbus-daemon  # private session buses
    at-spi2-core python3-pyatspi  # the screen-reader test
    orca speech-dispatcher espeak-ng locales dconf-service dconf-gsettings-backend  # the test with Orca
    sway grim wtype  # the Wayland test
    gnome-shell kwin-wayland xwayland pipewire wireplumber  # the desktop tests
    python3-gi gir1.2-gtk-3.0 util-linux  # ...their launcher window, setpriv
    desktop-file-utils appstream man-db  # the install test
    build-essential dpkg-dev debhelper lintian  # the package test
    mmdebstrap  # set-up tried on a fresh root; the other release's tests in a root
    python3 hunspell hunspell-ru  # the spelling test
)

case ${1:-} in
    play) packages=("${play[@]}") ;;
    test) packages=("${play[@]}" "${test[@]}") ;;
    *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
fi
