#!/usr/bin/env bash
# Times the panel's way onto the screen from a hidden panel, asked by `pellavo --toggle` against
# the hotkey (an xdotool key press): from the trigger's start until the panel's top edge is on
# the button's bottom and its pixels are painted (pellavo-startup-probe --top, the same test
# for both). Prints the median ratio with its limit and fails when it is over. Then, the panel
# hidden again, counts the program's wake-ups while idle (bench/idle-wakeups.sh).
#
#     tests/e2e/run-under-x.sh bench/toggle.sh BUILD_DIR
#
# Environment: PELLAVO_TOGGLE_RUNS, the timed runs of each trigger (7), taken alternately
# after one untimed run of each; PELLAVO_IDLE_SECONDS (20).
set -euo pipefail
build=$(cd "${1:?usage: toggle.sh BUILD_DIR}" && pwd)
if [ -z "${PELLAVO_E2E_SCRATCH:-}" ]; then
    echo "toggle: run me through tests/e2e/run-under-x.sh" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
runs=${PELLAVO_TOGGLE_RUNS:-7}
idle_seconds=${PELLAVO_IDLE_SECONDS:-20}
probe="$build/bin/pellavo-startup-probe"
program="$build/bin/pellavo"
readonly toggle_limit=3
# The default places: the button's bottom at 5, a 600-pixel panel 10 above the screen.
readonly shown_top=5 hidden_top=-610

for tool in "$probe" "$program"; do
    [ -x "$tool" ] || { echo "toggle: $tool is missing (build it first)" >&2; exit 1; }
done
# shellcheck source=tests/e2e/runner-helpers.sh
. "$here/../tests/e2e/runner-helpers.sh"
command -v xdotool >/dev/null || fail_missing xdotool

await() { # WHAT COMMAND...
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    echo "toggle: $what did not happen" >&2
    exit 1
}
hidden() { [ "$(panel_top)" = "$hidden_top" ]; }
log_has() { grep -qh -- "$1" "$HOME"/Documents/Pellavo/Log/*.log 2>/dev/null; }

QT_QPA_PLATFORM=xcb "$program" >"$PELLAVO_E2E_SCRATCH/toggle-program.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
await "the first hide" hidden
await "the hotkey grab" log_has 'GlobalHotkey::Grab() # hotkey Ctrl+Alt+Space'

# One show by the trigger, timed; then hidden again, by the same way, untimed.
measure() { # TRIGGER
    local line
    case $1 in
    hotkey) line=$("$probe" --name Pellavo --sample 14,-44 --top $shown_top -- \
        xdotool key ctrl+alt+space) ;;
    toggle) line=$("$probe" --name Pellavo --sample 14,-44 --top $shown_top -- \
        "$program" --toggle) ;;
    esac
    case $1 in
    hotkey) xdotool key ctrl+alt+space ;;
    toggle) "$program" --toggle ;;
    esac
    await "the hide after the $1" hidden
    # Past the double-click time and the slide's last tick.
    sleep 0.3
    sed -n 's/^ms=\([0-9.]*\).*/\1/p' <<<"$line"
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

measure hotkey >/dev/null
measure toggle >/dev/null
declare -A ms
for run in $(seq "$runs"); do
    if [ $((run % 2)) -eq 1 ]; then order=(hotkey toggle); else order=(toggle hotkey); fi
    for trigger in "${order[@]}"; do
        value=$(measure "$trigger")
        ms[$trigger]+=" $value"
        echo "  run $run $trigger: $value ms"
    done
done
# shellcheck disable=SC2086 # the lists are split on purpose
hotkey_ms=$(median ${ms[hotkey]})
# shellcheck disable=SC2086
toggle_ms=$(median ${ms[toggle]})
failed=0
awk -v t="$toggle_ms" -v h="$hotkey_ms" -v l="$toggle_limit" 'BEGIN {
    r = t / h
    printf "toggle: hotkey median %.1f ms, pellavo --toggle median %.1f ms\n", h, t
    printf "pellavo --toggle to panel painted / hotkey to panel painted: %.3g (limit %g)%s\n",
        r, l, (r <= l ? "" : " OVER LIMIT")
    exit (r <= l ? 0 : 1) }' || failed=1

# Hidden, with the remote control on the bus and the hotkey held: nothing may wake it. Qt's
# thread pool ends a worker 30 s after its last task (the start-up's reading), which wakes the
# main thread once; that end is waited for first (at most 40 s).
pooled() { grep -qx 'Thread (pooled)' /proc/"$pid"/task/*/comm 2>/dev/null; }
for _ in $(seq 400); do
    pooled || break
    sleep 0.1
done
sleep 1
"$here/idle-wakeups.sh" "$idle_seconds" "$pid" || failed=1
exit $failed
