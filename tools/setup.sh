#!/usr/bin/env bash
# Shared by ./play.sh and ./test.sh: installs what is missing (as root, with
# apt-get; otherwise prints the line to run and fails).
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian 12 packages: compiler and build, the core's tests, Qt 6 with Svg, the
# fonts the windows ask for, the X server and window manager for the window
# tests (and an X client library in Python that reads the startup messages),
# the accessibility bus and its Python client for the screen-reader test, Orca
# with its speech server for the test with Orca, a headless Wayland compositor
# with its tools for the Wayland test, GNOME Shell and KWin for the desktop
# tests, and the tools that install, package and check the game.
packages=(
    g++ cmake make pkg-config
    libgtest-dev
    qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
    qt6-translations-l10n  # Qt's own texts (context menus) in Russian
    libxcb1-dev  # the windows keep off the task bar on X11
    libwayland-dev wayland-protocols  # a token of the game's own on Wayland
    fonts-dejavu-core fonts-liberation2
    xvfb xauth openbox x11-utils xdotool imagemagick python3-xlib
    dbus-daemon at-spi2-core python3-pyatspi  # screen-reader test
    orca speech-dispatcher espeak-ng locales dconf-service dconf-gsettings-backend  # Orca test
    qt6-wayland sway grim wtype  # Wayland test
    desktop-file-utils appstream man-db  # install test
    build-essential dpkg-dev debhelper lintian  # package test: dpkg-buildpackage, lintian
    python3 hunspell hunspell-ru  # the spelling test
    dbus-daemon  # private session buses for the tests of one game per session
    gnome-shell kwin-wayland xwayland pipewire wireplumber  # the desktop tests
    python3-gi gir1.2-gtk-3.0 util-linux  # ...their launcher window, setpriv
)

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

