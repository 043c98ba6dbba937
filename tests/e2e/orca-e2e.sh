#!/usr/bin/env bash
# The panel as a screen-reader user hears it: starts the accessibility bus and runs
# orca_walk.py, which starts Orca and walks the real program from the keyboard. Run by
# run-under-x.sh, which gives it a private X server and session bus.
#
#   tests/e2e/orca-e2e.sh PELLAVO SHORTCUT_TOOL
#
# Exit status: orca_walk.py's; 77 (a skip for ctest) when a tool is missing or Orca does not
# start, except when CI is set: then 1.
set -euo pipefail

here=$(dirname "$(readlink -f -- "$0")")
# Debian's interpreter, which has the bindings and Orca; another python may come first on PATH.
python=/usr/bin/python3

# shellcheck source=tests/e2e/runner-helpers.sh
. "$here/runner-helpers.sh"

[ -x /usr/libexec/at-spi-bus-launcher ] || fail_missing "at-spi-bus-launcher (at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || fail_missing "pyatspi (python3-pyatspi)"
command -v orca >/dev/null || fail_missing orca
command -v xdotool >/dev/null || fail_missing xdotool

a11y_launcher_pid=
trap 'kill "$a11y_launcher_pid" 2>/dev/null || true; wait "$a11y_launcher_pid" 2>/dev/null || true' EXIT
start_accessibility_bus || true
LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= "$python" "$here/orca_walk.py" "$@"
