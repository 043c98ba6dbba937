#!/usr/bin/env bash
# Runs one command under a private X server with a window manager and a session bus.
#
#   tests/e2e/run-under-x.sh COMMAND [ARGS...]
#
# Starts Xvfb on a free display (-displayfd), then, inside dbus-run-session, the window manager
# (openbox unless PELLAVO_E2E_WM names another, with its options, or "none") and COMMAND with DISPLAY set, HOME a
# fresh temporary folder and XDG_RUNTIME_DIR a private 0700 folder. Everything it started is
# stopped and the temporary folder removed when COMMAND ends, fails or times out.
#
# Environment: PELLAVO_E2E_WM (openbox), PELLAVO_E2E_SCREEN (1280x1024x24),
# PELLAVO_E2E_TIMEOUT in seconds for COMMAND (120). Exit status: COMMAND's; 124 on timeout;
# 77 (a skip for ctest) when a tool is missing, except when CI is set: then 1.
set -euo pipefail

self=$(readlink -f -- "$0")
wm=${PELLAVO_E2E_WM:-openbox}
screen=${PELLAVO_E2E_SCREEN:-1280x1024x24}
limit=${PELLAVO_E2E_TIMEOUT:-120}

# shellcheck source=tests/e2e/runner-helpers.sh
. "$(dirname -- "$self")/runner-helpers.sh"

# A window manager is ready once it names itself on the root window.
wm_named() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

# Second stage: runs inside dbus-run-session, so the window manager and COMMAND share its bus.
if [ "${1:-}" = "--inside-session" ]; then
    shift
    wm_pid=
    if [ "$wm" != none ]; then
        # Split on blanks on purpose: PELLAVO_E2E_WM may carry the manager's options.
        # shellcheck disable=SC2086
        $wm >"$PELLAVO_E2E_SCRATCH/wm.log" 2>&1 &
        wm_pid=$!
        if ! await_while_alive "$wm_pid" 10 wm_named; then
            echo "run-under-x: $wm did not start" >&2
            cat "$PELLAVO_E2E_SCRATCH/wm.log" >&2 || true
            kill "$wm_pid" 2>/dev/null || true
            exit 1
        fi
    fi
    status=0
    timeout --kill-after=10 "$limit" "$@" || status=$?
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    exit "$status"
fi

for tool in Xvfb xprop dbus-run-session timeout; do
    command -v "$tool" >/dev/null || fail_missing "$tool"
done
if [ "$wm" != none ]; then
    command -v "${wm%% *}" >/dev/null || fail_missing "${wm%% *}"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pellavo-e2e.XXXXXX")
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    remove_scratch "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -m 0700 "$scratch/home" "$scratch/run"

# Xvfb writes the display number it chose to the descriptor, then a newline.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
if await_while_alive "$xvfb_pid" 10 grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; then
    display=$(head -n 1 "$scratch/display")
fi
if [ -z "$display" ]; then
    echo "run-under-x: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2 || true
    exit 1
fi

status=0
env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
    DISPLAY=":$display" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
    XDG_CACHE_HOME="$scratch/home/.cache" PELLAVO_E2E_SCRATCH="$scratch" \
    dbus-run-session -- "$self" --inside-session "$@" || status=$?
exit "$status"
