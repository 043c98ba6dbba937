#!/usr/bin/env bash
# Runs one command in a headless Wayland session with XWayland, as a desktop user has it.
#
#   tests/e2e/wayland/run-under-compositor.sh mutter|sway|kwin COMMAND [ARGS...]
#
# mutter (GNOME's compositor) runs with a 1600x1000 virtual monitor; sway (wlroots) on its
# headless backend with one 1600x1000 output; kwin (Plasma's kwin_wayland) on its virtual
# backend with a 1600x1000 screen. Each runs inside a private dbus-run-session with a private
# 0700 XDG_RUNTIME_DIR and starts XWayland. COMMAND gets WAYLAND_DISPLAY, DISPLAY (the
# XWayland server; XAUTHORITY where the compositor made one), SWAYSOCK under sway,
# PELLAVO_E2E_COMPOSITOR (mutter, sway or kwin), HOME a fresh temporary folder and
# PELLAVO_E2E_SHOTS a folder for screenshots.
#
# sway refuses to run as root, and XWayland only lets its own user connect, so as root the
# session and COMMAND run as the user pellavo-e2e (made when missing), from copies of this
# script, of COMMAND and of the programs named by PELLAVO_BINARY and PELLAVO_DRAG_SOURCE in the
# scratch folder: the checkout may lie where that user cannot reach it.
#
# Everything started runs in a process group of its own and is ended when COMMAND ends, fails
# or times out. Environment: PELLAVO_E2E_TIMEOUT in seconds for COMMAND (120);
# PELLAVO_E2E_KEEP_SHOTS, a folder that receives the screenshots afterwards. Exit status:
# COMMAND's; 124 on timeout; 77 (a skip for ctest) when a tool is missing, except when CI is
# set: then 1.
set -euo pipefail

self=$(readlink -f -- "$0")
limit=${PELLAVO_E2E_TIMEOUT:-120}
test_user=pellavo-e2e
screen_width=1600
screen_height=1000

# shellcheck source=tests/e2e/runner-helpers.sh
. "$(dirname -- "$self")/../runner-helpers.sh"

# Started by the compositor as its session's client: writes what the session's clients see to
# the file named in $2, then stays while the session does (sway starts it in a process group
# of its own, out of reach of the session's end).
if [ "${1:-}" = "--report-session" ]; then
    {
        echo "WAYLAND_DISPLAY=${WAYLAND_DISPLAY:-}"
        echo "DISPLAY=${DISPLAY:-}"
        echo "XAUTHORITY=${XAUTHORITY:-}"
        echo "SWAYSOCK=${SWAYSOCK:-}"
    } >"$2.part"
    mv -- "$2.part" "$2"
    while [ -e "$2" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; do
        sleep 0.5
    done
    exit 0
fi

# XWayland answers once it runs; mutter starts it at once, sway with "xwayland force".
xwayland_answers() {
    DISPLAY=$1 XAUTHORITY=$2 timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}

# Second stage, as the session's user inside dbus-run-session.
if [ "${1:-}" = "--inside-session" ]; then
    compositor=$2
    shift 2
    scratch=$PELLAVO_E2E_SCRATCH
    report=$scratch/session.env
    case "$compositor" in
    mutter)
        mutter --wayland --headless --virtual-monitor "${screen_width}x${screen_height}" \
            -- "$self" --report-session "$report" >"$scratch/compositor.log" 2>&1 &
        ;;
    sway)
        # The least a user's config has: an output, XWayland, and the default keys and focus.
        cat >"$scratch/sway.config" <<EOF
output HEADLESS-1 resolution ${screen_width}x${screen_height} position 0 0
xwayland force
exec "$self" --report-session "$report"
EOF
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
            sway --config "$scratch/sway.config" >"$scratch/compositor.log" 2>&1 &
        ;;
    kwin)
        # kwin_wayland carries a file capability that a container may refuse to run: a copy
        # has none. XWayland's sockets go to /tmp/.X11-unix, which a fresh machine may lack.
        # Screenshots over D-Bus (org.kde.KWin.ScreenShot2) without asking the user. KWin
        # starts each argument after its options as one shell-quoted command line.
        cp -- "$(command -v kwin_wayland)" "$scratch/kwin_wayland"
        if [ ! -d /tmp/.X11-unix ]; then
            mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
        fi
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$scratch/kwin_wayland" --virtual --xwayland \
            --width "$screen_width" --height "$screen_height" --socket pellavo-kwin \
            --no-lockscreen -- "$(printf '%q ' "$self" --report-session "$report")" \
            >"$scratch/compositor.log" 2>&1 &
        ;;
    esac
    compositor_pid=$!
    session_ready() {
        [ -f "$report" ] || return 1
        local display auth
        display=$(sed -n 's/^DISPLAY=//p' "$report")
        auth=$(sed -n 's/^XAUTHORITY=//p' "$report")
        [ -n "$display" ] && xwayland_answers "$display" "$auth"
    }
    if ! await_while_alive "$compositor_pid" 20 session_ready; then
        echo "run-under-compositor: $compositor did not start with XWayland" >&2
        cat "$scratch/compositor.log" >&2 || true
        exit 1
    fi
    while IFS='=' read -r name value; do
        if [ -n "$value" ]; then
            export "$name=$value"
        fi
    done <"$report"
    status=0
    PELLAVO_E2E_COMPOSITOR=$compositor timeout --kill-after=10 "$limit" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "run-under-compositor: $compositor's output, last lines:" >&2
        tail -n 30 "$scratch/compositor.log" >&2 || true
    fi
    exit "$status"
fi

if [ $# -lt 2 ] || { [ "$1" != mutter ] && [ "$1" != sway ] && [ "$1" != kwin ]; }; then
    echo "usage: $0 mutter|sway|kwin COMMAND [ARGS...]" >&2
    exit 2
fi
compositor=$1
shift
compositor_program=$compositor
if [ "$compositor" = kwin ]; then
    compositor_program=kwin_wayland
fi

for tool in "$compositor_program" Xwayland xprop dbus-run-session timeout setsid; do
    command -v "$tool" >/dev/null || fail_missing "$tool"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pellavo-wayland.XXXXXX")
chmod 0755 "$scratch"
session_pid=
cleanup() {
    if [ -n "$session_pid" ]; then
        # The session leads its own process group: the compositor, XWayland, the bus and
        # whatever COMMAND left behind go with it.
        kill -TERM -- "-$session_pid" 2>/dev/null || true
        for _ in $(seq 30); do
            kill -0 -- "-$session_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$session_pid" 2>/dev/null || true
    fi
    if [ -n "${PELLAVO_E2E_KEEP_SHOTS:-}" ] && [ -d "$scratch/shots" ]; then
        mkdir -p -- "$PELLAVO_E2E_KEEP_SHOTS"
        cp -- "$scratch"/shots/*.png "$PELLAVO_E2E_KEEP_SHOTS"/ 2>/dev/null || true
    fi
    remove_scratch "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Copies this script with its helpers, COMMAND and the programs PELLAVO_BINARY and
# PELLAVO_DRAG_SOURCE name into $scratch/stage, which every user can read and only root can
# change (the checkout may lie in a private folder, as a clone in /root does); self, those
# variables and staged_command (COMMAND with its arguments) then name the copies. The session
# starts in its home, as that user may not enter the current folder (foot starts its shell there).
stage_for_test_user() {
    local stage=$scratch/stage variable path
    mkdir -m 0755 "$stage" "$stage/wayland" "$stage/bin"
    cp -- "$(dirname -- "$self")/../runner-helpers.sh" "$stage/"
    cp -- "$self" "$stage/wayland/"
    self=$stage/wayland/$(basename -- "$self")
    staged_command=("$@")
    if [[ $1 == */* ]]; then
        cp -- "$1" "$stage/bin/"
        staged_command[0]=$stage/bin/$(basename -- "$1")
    fi
    for variable in PELLAVO_BINARY PELLAVO_DRAG_SOURCE; do
        path=${!variable:-}
        if [ -n "$path" ]; then
            cp -- "$path" "$stage/bin/"
            export "$variable=$stage/bin/$(basename -- "$path")"
        fi
    done
    chmod -R a+rX,go-w "$stage"
    as_user+=(env --chdir="$scratch/home")
}

mkdir -m 0700 "$scratch/home" "$scratch/run" "$scratch/shots"
as_user=()
user_name=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || fail_missing setpriv
    if ! id -u "$test_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$test_user"
    fi
    chown -R "$test_user:" "$scratch"
    as_user=(setpriv --reuid="$test_user" --regid="$test_user" --init-groups)
    user_name=$test_user
    stage_for_test_user "$@"
    set -- "${staged_command[@]}"
    if ! "${as_user[@]}" test -x "$(type -P -- "$1" || echo "$1")"; then
        echo "run-under-compositor: $test_user cannot run $1" >&2
        exit 1
    fi
fi

status=0
setsid --wait "${as_user[@]}" env -u WAYLAND_DISPLAY -u DISPLAY -u XAUTHORITY \
    -u XDG_SESSION_TYPE -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM -u SWAYSOCK \
    HOME="$scratch/home" USER="$user_name" LOGNAME="$user_name" XDG_RUNTIME_DIR="$scratch/run" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
    XDG_CACHE_HOME="$scratch/home/.cache" PELLAVO_E2E_SCRATCH="$scratch" \
    PELLAVO_E2E_SHOTS="$scratch/shots" \
    dbus-run-session -- "$self" --inside-session "$compositor" "$@" &
session_pid=$!
wait "$session_pid" || status=$?
exit "$status"
