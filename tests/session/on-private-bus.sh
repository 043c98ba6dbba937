#!/usr/bin/env bash
# Runs a command on a session bus of its own (dbus-run-session), so that it may own names and
# start stand-ins without touching the desktop's bus. 77 (a skip) when dbus-run-session is
# missing, except when CI is set: then 1.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null; then
    echo "on-private-bus: dbus-run-session is not installed (scripts/install-deps.sh installs it)" >&2
    if [ -n "${CI:-}" ]; then
        exit 1
    fi
    exit 77
fi
exec env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE dbus-run-session -- "$@"
