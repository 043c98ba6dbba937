#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Runs apt-get only when something is missing, so a prepared machine starts at once.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang libclang-rt-14-dev ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # a real X server, window manager, session bus and the tools that drive them
    xvfb xauth openbox xdotool x11-utils x11-apps imagemagick dbus dbus-x11
    # a second window manager that stacks differently from openbox
    xfwm4
    # fonts and icons the panel draws with
    fonts-dejavu-core fonts-wqy-microhei adwaita-icon-theme hicolor-icon-theme
    # independent readers and writers of shortcut files
    liblnk-utils python3-liblnk wine wine64 g++-mingw-w64-x86-64
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
