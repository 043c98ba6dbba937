#!/usr/bin/env bash
# The program through AT-SPI, in English and in Chinese: starts the accessibility bus and runs
# accessibility_e2e.py against the real program once per language. Run by run-under-x.sh,
# which gives it a private X server and session bus.
#
#   tests/e2e/accessibility-e2e.sh PELLAVO SHORTCUT_TOOL
#
# Exit status: 0 when both passed; 77 (a skip for ctest) when a tool is missing, except when
# CI is set: then 1.
set -euo pipefail

here=$(dirname "$(readlink -f -- "$0")")
launcher=/usr/libexec/at-spi-bus-launcher
# Debian's interpreter, which has the bindings; another python may come first on PATH.
python=/usr/bin/python3

# shellcheck source=tests/e2e/runner-helpers.sh
. "$here/runner-helpers.sh"

[ -x "$launcher" ] || fail_missing "at-spi-bus-launcher (at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || fail_missing "pyatspi (python3-pyatspi)"
command -v xdotool >/dev/null || fail_missing xdotool

a11y_launcher_pid=
trap 'kill "$a11y_launcher_pid" 2>/dev/null || true; wait "$a11y_launcher_pid" 2>/dev/null || true' EXIT
start_accessibility_bus || true

status=0
for language in en_US.UTF-8 zh_CN.UTF-8; do
    echo "== LANG=$language"
    home="$HOME/$language"
    mkdir -p "$home"
    HOME="$home" LANG="$language" LC_ALL= LC_MESSAGES= "$python" "$here/accessibility_e2e.py" \
        "$@" || status=1
done
exit "$status"
