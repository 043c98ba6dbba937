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

# Where the X server has a window: "x y width height", or nothing yet.
geometry() {
    xwininfo -name "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w) print x, y, w, h}'
}
wait_panel() { # predicate on $top and $height
    for _ in $(seq 200); do
        read -r _ top _ height <<<"$(geometry Pellavo)" || true
        if [ -n "${top:-}" ] && eval "$1"; then
            return 0
        fi
        sleep 0.05
    done
    echo "start-installed: the panel did not slide as expected" >&2
    return 1
}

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
