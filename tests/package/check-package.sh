#!/usr/bin/env bash
# Builds the Debian package from a build folder's programs and checks it with the tools that
# judge it: Debian's rules (lintian, no errors or warnings), the menu entry, the software
# centre metadata against the files beside it, the manual pages, the icon sizes, and the
# installed program started on a private screen (tests/package/start-installed.sh).
#
#   tests/package/check-package.sh BUILD_DIR
#
# Exit status 77 (a skip for ctest) when a tool is missing, except when CI is set: then 1.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
source_dir=$(cd -- "$(dirname -- "$0")/../.." && pwd)
build=$1

for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man file \
    rsvg-convert compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "check-package: $tool is not installed (scripts/install-deps.sh --test installs it)" >&2
        if [ -n "${CI:-}" ]; then
            exit 1
        fi
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pellavo-package.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

deb=$("$source_dir/packaging/build-deb.sh" "$build" "$work/out")
echo "package: $deb"
root=$work/root
dpkg-deb -x "$deb" "$root"

app_id=io.github.pellavo.Pellavo
version=$(dpkg-deb -f "$deb" Version)

# AppStream 1.0 (Debian 13) counts a missing homepage as a warning, where 0.16 (Debian 12) did
# not; the program has none yet. There that one finding is a note, and lintian's verdict on the
# metadata, which it gets from the same validator without the note, is left to the check below.
appstream_options=()
lintian_options=()
if dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" ge 1.0
then
    appstream_options=(--override=url-homepage-missing=info)
    lintian_options=(--suppress-tags appstream-metadata-validation-failed)
fi

echo "== lintian"
# Its notes (I:) are printed, not counted.
status=0
lintian --display-info --fail-on error,warning --tag-display-limit 0 "${lintian_options[@]}" \
    "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"

echo "== desktop-file-validate"
desktop=$root/usr/share/applications/$app_id.desktop
if output=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$output" ]; then
    echo "ok"
else
    fail "desktop-file-validate: $output"
fi
# The entry and each of its actions.
while read -r exec_program; do
    [ -x "$root/usr/bin/$exec_program" ] || fail "the menu entry starts '$exec_program', not in usr/bin"
done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
grep -q '^Actions=Show;Hide;$' "$desktop" || fail "the menu entry has not the actions Show and Hide"
grep -qx "Icon=$app_id" "$desktop" || fail "the menu entry's icon is not $app_id"

echo "== appstreamcli validate-tree"
# The whole tree, so that the metadata's launchable and icon must match the files installed.
appstreamcli validate-tree --no-net "${appstream_options[@]}" "$root" ||
    fail "appstreamcli validate-tree"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metadata names no release $version"

echo "== icons"
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
        fail "$icon: $(file -b "$icon" 2>&1)"
    # The committed sizes must be renders of the SVG as it stands (render-icons.sh).
    rsvg-convert -w "$size" -h "$size" "$source_dir/packaging/icons/$app_id.svg" \
        -o "$work/icon-$size.png"
    differing=$(compare -metric AE -fuzz 2% "$icon" "$work/icon-$size.png" null: 2>&1) || true
    [ "$differing" = 0 ] ||
        fail "${size}x$size icon differs from the SVG in $differing pixels: run render-icons.sh"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

echo "== manual pages"
for page in pellavo pellavo-shortcut pellavo-render; do
    file=$root/usr/share/man/man1/$page.1.gz
    [ -x "$root/usr/bin/$page" ] || fail "$page is not in usr/bin"
    if [ ! -f "$file" ]; then
        fail "no manual page $page.1.gz"
        continue
    fi
    # Any warning of the formatter counts: a page that renders with one shows it wrongly.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/$page.txt") ||
        fail "man $page: status $?"
    [ -z "$warnings" ] || fail "man $page: $warnings"
    if ! grep -q "^NAME" "$work/$page.txt" || ! grep -q "^       $page " "$work/$page.txt"; then
        fail "man $page: no NAME section naming $page"
    fi
done

echo "== the installed program started"
# From where the package put it, on a private screen; the picture of its opened panel stays in
# the build folder.
skipped=
for tool in xdotool xwininfo import; do
    command -v "$tool" >/dev/null || skipped="$tool is not installed"
done
if [ -z "$skipped" ]; then
    status=0
    mkdir -p "$build/tests/package"
    "$source_dir/tests/e2e/run-under-x.sh" "$source_dir/tests/package/start-installed.sh" \
        "$root/usr/bin/pellavo" "$build/tests/package/installed-open.png" || status=$?
    if [ "$status" -eq 77 ]; then
        skipped="run-under-x.sh cannot run"
    elif [ "$status" -ne 0 ]; then
        fail "the installed program (status $status)"
    fi
fi
if [ -n "$skipped" ]; then
    echo "check-package: not started: $skipped (scripts/install-deps.sh --test)" >&2
    [ -z "${CI:-}" ] || fail "the installed program was not started"
fi

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures check(s) failed" >&2
    exit 1
fi
if [ -n "$skipped" ]; then
    exit 77
fi
echo "check-package: all checks passed"
