#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only when something is missing, so a
# prepared machine starts at once.
#
#   scripts/install-deps.sh            what building and running need (make run)
#   scripts/install-deps.sh --demo     that, and a private virtual screen (make demo)
#   scripts/install-deps.sh --package  that, and the tools that build the package (make package)
#   scripts/install-deps.sh --test     everything the tests use as well (make test)
set -euo pipefail

run_packages=(
    # build (lld links the many test executables in a fraction of ld's time)
    cmake ninja-build g++ ccache lld
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-keysyms1-dev
    # the Wayland client library and its protocol scanner: under XWayland, a wlroots
    # compositor's list of windows tells which native window became active
    libwayland-dev libwayland-bin
    # fonts and icons the panel draws with (a CJK font, so Chinese texts never show as boxes)
    fonts-dejavu-core fonts-wqy-microhei adwaita-icon-theme hicolor-icon-theme
)
demo_packages=(
    # a private X server, a window manager and a session bus, and the tools that drive them
    xvfb xauth openbox xdotool x11-utils x11-apps imagemagick dbus dbus-x11
)
package_packages=(
    # dpkg-shlibdeps, which finds the libraries the package depends on
    dpkg-dev
)
test_packages=(
    # test frameworks, and clang for the fuzz targets
    clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
    # a second window manager, which stacks windows differently from openbox
    xfwm4
    # xrandr: monitors unplugged and resolutions dropped on the virtual screen
    x11-xserver-utils
    # independent readers and writers of shortcut files
    liblnk-utils python3-liblnk wine wine64 g++-mingw-w64-x86-64
    # a dock whose start-up the start-up benchmark measures ours against
    plank
    # the accessibility bus and the screen readers' client library, driving the program
    # through AT-SPI
    at-spi2-core python3-pyatspi
    # the validator of the autostart entry the program writes, and of the menu entry
    desktop-file-utils
    # the checks of the package: its metadata, its manual pages, Debian's rules
    appstream man-db lintian
    # renders the application icon's sizes (packaging/icons/render-icons.sh)
    librsvg2-bin
    # a real file-sync engine: two instances on loopback keep two homes' data folders in step
    # for the end-to-end test of outside changes
    syncthing
    # gdbus: the remote control test calls the running program as a desktop does
    libglib2.0-bin
    # Wayland sessions for the end-to-end tests: GNOME's compositor and sway, both headless
    # with XWayland, a native Wayland terminal that takes the focus, and grim, which captures
    # sway's screen (util-linux's setpriv runs sway as a throwaway user, as it refuses root)
    mutter sway xwayland foot grim
)
# Installed without their recommendations, which are the rest of a Plasma desktop (some 500
# packages more): Plasma's compositor, headless with XWayland, which also holds the desktop's
# global shortcuts (org.kde.kglobalaccel), and Plasma's GlobalShortcuts portal behind the
# portal's front end; the backend is a Qt 5 Wayland client (qtwayland5).
test_packages_alone=(
    kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5
    # A screen reader that speaks the panel, headless: its speech goes to its debug log, so
    # neither a voice nor a braille display (its recommendations) is needed.
    orca speech-dispatcher
)

packages=("${run_packages[@]}")
packages_alone=()
case "${1:-}" in
    "") ;;
    --demo) packages+=("${demo_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    --test)
        packages+=("${demo_packages[@]}" "${package_packages[@]}" "${test_packages[@]}")
        packages_alone+=("${test_packages_alone[@]}")
        ;;
    *)
        echo "usage: $0 [--demo|--package|--test]" >&2
        exit 2
        ;;
esac

# The packages of the arguments that are not installed yet.
not_installed() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$p"
        fi
    done
}
mapfile -t missing < <(not_installed "${packages[@]}")
mapfile -t missing_alone < <(not_installed "${packages_alone[@]}")

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_alone[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]} ${missing_alone[*]}"
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
$SUDO apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
if [ ${#missing_alone[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
        "${missing_alone[@]}"
fi
