#!/usr/bin/env bash
# Builds the Debian package from a build folder whose programs are already built: installs
# them under /usr into a staging folder and packs that with dpkg-deb.
#
#   packaging/build-deb.sh BUILD_DIR OUT_DIR
#
# Prints the path of the package it wrote. The maintainer named in the package can be set with
# PELLAVO_MAINTAINER ("Name <address>").
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
here=$(cd -- "$(dirname -- "$0")" && pwd)
build=$(realpath -- "$1")
out=$(realpath -m -- "$2")
maintainer=${PELLAVO_MAINTAINER:-The Pellavo developers <developers@pellavo.invalid>}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ]; then
    echo "build-deb: $build is not a configured build folder" >&2
    exit 1
fi
changelog_version=$(sed -n '1s/^pellavo (\([^)]*\)).*/\1/p' "$here/debian/changelog")
if [ "$changelog_version" != "$version" ]; then
    echo "build-deb: packaging/debian/changelog starts with $changelog_version," \
        "the project is $version" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/pellavo-deb.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
root=$work/root
umask 022

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

# Stripped as Debian's own tools strip programs, the compiler's notes included.
for program in "$root"/usr/bin/*; do
    strip --remove-section=.comment --remove-section=.note "$program"
done

# Debian's rules: compressed manual pages and changelog, reproducibly (no name, no time).
gzip -9n "$root"/usr/share/man/man1/*.1
gzip -9n -c "$here/debian/changelog" >"$root/usr/share/doc/pellavo/changelog.gz"
chmod -R u+rwX,go+rX,go-w "$root"

# The libraries the programs link, with the versions they need; dpkg-shlibdeps wants to run
# beside a debian/control.
mkdir -p "$work/debian"
printf 'Source: pellavo\n\nPackage: pellavo\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O -e root/usr/bin/pellavo -e root/usr/bin/pellavo-shortcut \
    -e root/usr/bin/pellavo-render 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
if [ -z "$shlibs" ]; then
    echo "build-deb: dpkg-shlibdeps found no libraries" >&2
    exit 1
fi

mkdir -p "$root/DEBIAN"
# Qt loads its X11 platform plugin at run time, so no library dependency names it.
cat >"$root/DEBIAN/control" <<CONTROL
Package: pellavo
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Depends: $shlibs, qt6-qpa-plugins
Recommends: adwaita-icon-theme, hicolor-icon-theme, xdg-utils
Suggests: fonts-wqy-microhei
Section: utils
Priority: optional
Description: drop-down launcher with a panel of shortcut groups
 A small yellow button hangs from the top edge of the screen; clicking it
 slides down a panel of shortcuts arranged in framed groups, filled by
 dragging files in from the file manager. A click on a shortcut starts it
 and the panel slides back up.
 .
 The groups are plain folders of Windows shortcut files (.lnk) in the
 Documents folder. The package also holds pellavo-shortcut, which shows
 and writes such files, and pellavo-render, which paints a panel into a
 PNG file.
CONTROL
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
    >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
deb=$out/pellavo_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
