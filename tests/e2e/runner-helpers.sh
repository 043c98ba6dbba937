# Helpers of the scripts that give the end-to-end tests a display: sourced, not run.
# shellcheck shell=bash

# fail MESSAGE: tells of a failed check and counts it in failures; the script goes on and ends
# with the count.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Leaves for want of a tool: a skip (77) for ctest, a failure (1) when CI is set.
fail_missing() {
    echo "$(basename -- "$0"): $1 is not installed (scripts/install-deps.sh --test installs it)" >&2
    if [ -n "${CI:-}" ]; then
        exit 1
    fi
    exit 77
}

# await_while_alive PID SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, while the
# process PID lives, for at most SECONDS; fails when the time is up or the process ended.
await_while_alive() {
    local pid=$1 seconds=$2
    shift 2
    for _ in $(seq $((seconds * 10))); do
        if "$@"; then
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# start_accessibility_bus: starts the AT-SPI bus on the session bus and waits (at most 10 s)
# until it answers; its launcher's id is left in a11y_launcher_pid, for the caller to stop.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    a11y_launcher_pid=$!
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The panel's top edge on the X display as the server has it; nothing while it has no window.
panel_top() {
    xwininfo -name Pellavo 2>/dev/null | sed -n 's/^ *Absolute upper-left Y: *//p'
}

# remove_scratch DIR: removes a runner's scratch folder. Debian 13's desktop portal, which a
# session's bus starts when a Qt 6.8 program asks it for the desktop's settings, starts the
# document portal, and that mounts a FUSE file system on XDG_RUNTIME_DIR/doc and may hold it
# past the session's end: whatever is mounted below DIR is detached first, and rm stays on
# DIR's own file system.
remove_scratch() {
    local dir=$1 mount_point
    while read -r mount_point; do
        fusermount3 -u -z -- "$mount_point" 2>/dev/null ||
            umount --lazy -- "$mount_point" 2>/dev/null || true
    done < <(awk -v top="$dir" 'index($2, top "/") == 1 { print $2 }' /proc/mounts)
    rm -rf --one-file-system -- "$dir"
}
