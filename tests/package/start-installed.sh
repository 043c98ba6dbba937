#!/usr/bin/env bash
# Starts an installed pellavo on the screen that tests/e2e/run-under-x.sh prepared (HOME is
# private): its autostart entry must start that same program, its panel must open on a click,
# and SIGTERM must end it cleanly. The opened panel is saved as SCREENSHOT.
#
#   tests/e2e/run-under-x.sh tests/package/start-installed.sh PROGRAM SCREENSHOT
# The panel predicates are evaluated in wait_panel: their quotes hold the variables back.
# shellcheck disable=SC2016,SC2034
set -euo pipefail
program=${1:?usage: start-installed.sh PROGRAM SCREENSHOT}
screenshot=${2:?usage: start-installed.sh PROGRAM SCREENSHOT}
entry=${XDG_CONFIG_HOME:-$HOME/.config}/autostart/pellavo.desktop

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

. "$(dirname "$0")/../../scripts/panel-window.sh"

wait_panel '[ "$top" -lt 0 ] && [ "$top" -eq $((-10 - height)) ]'
if ! grep -qxF "Exec=\"$program\"" "$entry"; then
    echo "start-installed: the autostart entry does not start $program:" >&2
    cat "$entry" >&2
    exit 1
fi
desktop-file-validate "$entry"

read -r bx by bw bh <<<"$(geometry EdgeForm)"
xdotool mousemove $((bx + bw / 2)) $((by + bh - 2)) click 1
wait_panel '[ "$top" -ge 0 ]'
sleep 0.5
import -window root "$screenshot"

kill -TERM "$pid"
wait "$pid"
trap - EXIT
echo "start-installed: $program started, wrote its autostart entry and ended on SIGTERM"
