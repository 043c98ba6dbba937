#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only when something is missing, so a
# prepared machine starts at once.
#
#   scripts/install-deps.sh            what building and running need (make run)
#   scripts/install-deps.sh --demo     that, and a private virtual screen (make demo)
#   scripts/install-deps.sh --package  that, and the tools that build the package (make package)
#   scripts/install-deps.sh --test-build  what building the tests needs as well (make build)
#   scripts/install-deps.sh --test     everything the tests use as well (make test)
#   scripts/install-deps.sh --lane     what makes the Debian 13 root (make test-debian13)
#
# A last argument --print prints the packages, one a line, and installs nothing. Debian 12
# (bookworm) and 13 (trixie) are known; PELLAVO_DEBIAN_RELEASE names the release in place of
# /etc/os-release.
set -euo pipefail

release=${PELLAVO_DEBIAN_RELEASE:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
# The packages whose names change between the releases: clang's sanitizer and fuzzer runtime
# carries clang's version, and the Plasma portal's backend is a Qt 5 Wayland client on
# Debian 12 and a Qt 6 one on Debian 13.
release_test_packages=()
release_run_packages=()
case "$release" in
    trixie)
        # CMake's pkg-config, which Debian 12's Qt packages bring along and Debian 13's do not
        release_run_packages=(pkgconf)
        clang_runtime=libclang-rt-19-dev
        qt_wayland_plugin=qt6-wayland
        # useradd, for the compositor suites' throwaway user: a minimal root has no passwd
        release_test_packages=(passwd)
        ;;
    *)
        clang_runtime=libclang-rt-14-dev
        qt_wayland_plugin=qtwayland5
        ;;
esac

run_packages=(
    # build (lld links the many test executables in a fraction of ld's time)
    cmake ninja-build g++ ccache lld
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-keysyms1-dev
    # the Wayland client library and its protocol scanner: under XWayland, a wlroots
    # compositor's list of windows tells which native window became active
    libwayland-dev libwayland-bin
    # fonts and icons the panel draws with (a CJK font, so Chinese texts never show as boxes)
    fonts-dejavu-core fonts-wqy-microhei adwaita-icon-theme hicolor-icon-theme
    "${release_run_packages[@]}"
)
demo_packages=(
    # a private X server, a window manager and a session bus, and the tools that drive them
    xvfb xauth openbox xdotool x11-utils x11-apps imagemagick dbus dbus-x11
)
package_packages=(
    # dpkg-shlibdeps, which finds the libraries the package depends on
    dpkg-dev
)
# What the test trees compile with: the test frameworks, clang for the fuzz targets and the
# checkers' tree, and mingw-w64 for the Windows helper that drives Wine's shortcut writer.
test_build_packages=(
    clang "$clang_runtime" googletest libgtest-dev libgmock-dev libbenchmark-dev
    g++-mingw-w64-x86-64
)
test_packages=(
    # a second window manager, which stacks windows differently from openbox
    xfwm4
    # xrandr: monitors unplugged and resolutions dropped on the virtual screen
    x11-xserver-utils
    # independent readers and writers of shortcut files
    liblnk-utils python3-liblnk wine wine64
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
    "${release_test_packages[@]}"
)
# Installed without their recommendations, which are the rest of a Plasma desktop (some 500
# packages more): Plasma's compositor, headless with XWayland, which also holds the desktop's
# global shortcuts (org.kde.kglobalaccel), and Plasma's GlobalShortcuts portal behind the
# portal's front end, and the Qt Wayland plugin its backend runs on.
test_packages_alone=(
    kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde "$qt_wayland_plugin"
    # A screen reader that speaks the panel, headless: its speech goes to its debug log, so
    # neither a voice nor a braille display (its recommendations) is needed.
    orca speech-dispatcher
)
lane_packages=(
    # makes a Debian 13 root from Debian's registry; the lane mounts and enters it itself
    mmdebstrap
)

print=false
if [ "${*: -1}" = --print ]; then
    print=true
    set -- "${@:1:$#-1}"
fi

packages=("${run_packages[@]}")
packages_alone=()
case "${1:-}" in
    "") ;;
    --demo) packages+=("${demo_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    --test-build) packages+=("${test_build_packages[@]}") ;;
    --test)
        packages+=("${test_build_packages[@]}" "${demo_packages[@]}" "${package_packages[@]}"
                   "${test_packages[@]}")
        packages_alone+=("${test_packages_alone[@]}")
        ;;
    --lane) packages=("${lane_packages[@]}") ;;
    *)
        echo "usage: $0 [--demo|--package|--test-build|--test|--lane] [--print]" >&2
        exit 2
        ;;
esac

if $print; then
    printf '%s\n' "${packages[@]}" "${packages_alone[@]}"
    exit 0
fi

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
# A CI machine is thrown away after its run: there dpkg skips the flush of every file it
# unpacks, which is most of an install's time on a virtual disk. A user's machine keeps it.
install_options=(-y -q)
if [ -n "${CI:-}" ]; then
    install_options+=(-o Dpkg::Options::=--force-unsafe-io)
fi
$SUDO apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install "${install_options[@]}" "${missing[@]}"
fi
if [ ${#missing_alone[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install "${install_options[@]}" \
        --no-install-recommends "${missing_alone[@]}"
fi
