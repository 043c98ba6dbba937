#!/usr/bin/env bash
# The real program's command line and remote control under run-under-x.sh (a private X server
# and session bus): --help, --bogus and --hide with nobody running; --show starting a launcher
# with its panel shown and returning; --toggle hiding and showing it, the keyboard with the
# panel once shown; the desktop's Activate and ActivateAction through gdbus, on the display's
# name and on the application's id; two shows at once with nobody running; a bare second start
# that only logs. Positions from xwininfo.
#
#   tests/e2e/remote-control-e2e.sh PELLAVO_BINARY
set -euo pipefail
pellavo=$1
shown_top=5
hidden_top=-610
# shellcheck source=tests/e2e/runner-helpers.sh
. "$(dirname -- "$(readlink -f -- "$0")")/runner-helpers.sh"
for tool in xwininfo xdotool gdbus; do
    command -v "$tool" >/dev/null || fail_missing "$tool"
done

# Succeeds once COMMAND prints WANT, trying for up to 5 s.
prints_soon() { # WANT COMMAND...
    local want=$1
    shift
    for _ in $(seq 50); do
        [ "$("$@" 2>/dev/null)" = "$want" ] && return 0
        sleep 0.1
    done
    return 1
}

expect_top() {
    prints_soon "$1" panel_top || fail "panel at top '$(panel_top)' instead of $1 $2"
}

# The keyboard with the panel, as the hotkey gives it.
expect_focus() {
    local panel
    panel=$(xdotool search --onlyvisible --name '^Pellavo$' | head -n 1)
    prints_soon "$panel" xdotool getwindowfocus ||
        fail "the keyboard is with $(xdotool getwindowfocus), not the panel $panel, $1"
}

expect_status() {
    local want=$1 what=$2
    shift 2
    local status=0
    "$@" >"$PELLAVO_E2E_SCRATCH/out" 2>"$PELLAVO_E2E_SCRATCH/err" || status=$?
    [ "$status" = "$want" ] || fail "$what exited $status instead of $want"
}

expect_status 0 "--help" "$pellavo" --help
grep -q -- '--toggle' "$PELLAVO_E2E_SCRATCH/out" || fail "--help names no --toggle"
expect_status 2 "--bogus" "$pellavo" --bogus
[ "$(wc -l <"$PELLAVO_E2E_SCRATCH/err")" = 1 ] || fail "--bogus wrote more than one line"
grep -q '^pellavo: unknown option .--bogus.; usage: pellavo ' "$PELLAVO_E2E_SCRATCH/err" ||
    fail "--bogus: $(cat "$PELLAVO_E2E_SCRATCH/err")"
expect_status 0 "--version" "$pellavo" --version
grep -q '^pellavo [0-9.]*$' "$PELLAVO_E2E_SCRATCH/out" || fail "--version: $(cat "$PELLAVO_E2E_SCRATCH/out")"
expect_status 0 "--hide with nobody running" "$pellavo" --hide
[ -z "$(panel_top)" ] || fail "--hide started a launcher"
expect_status 0 "--hide without a session bus" \
    env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$pellavo" --hide
grep -q '^pellavo: no session bus' "$PELLAVO_E2E_SCRATCH/err" || fail "--hide without a bus said nothing"

# The launchers of this run: processes of this very binary started under this run's scratch
# folder (other tests may run the same binary at the same time; the callers have ended).
binary=$(readlink -f -- "$pellavo")
launchers() {
    local environ pid
    grep -lzxF "PELLAVO_E2E_SCRATCH=$PELLAVO_E2E_SCRATCH" /proc/[0-9]*/environ 2>/dev/null |
        while read -r environ; do
            pid=${environ#/proc/}
            pid=${pid%/environ}
            [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$binary" ] && echo "$pid"
        done
    true
}

# Ends a launcher (no child of this script) and waits until it is gone.
end_launcher() { # PID
    kill "$1" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the launcher $1 did not end"
}

# The display's name on the bus, as the program derives it from DISPLAY.
service=io.github.pellavo.Pellavo.display_${DISPLAY#:}

# Nobody runs: --show starts one apart and returns once it answers; its panel stays in view.
expect_status 0 "--show with nobody running" env QT_QPA_PLATFORM=xcb "$pellavo" --show
program=$(launchers)
[ "$(wc -w <<<"$program")" = 1 ] || fail "--show left the launchers '$program'"
trap 'for p in $(launchers); do kill "$p"; done' EXIT
expect_top "$shown_top" "after --show started the launcher"
sleep 1
expect_top "$shown_top" "a second after the start"

expect_status 0 "--toggle" "$pellavo" --toggle
expect_top "$hidden_top" "after --toggle"
expect_status 0 "--toggle again" "$pellavo" --toggle
expect_top "$shown_top" "after --toggle again"
expect_focus "after --toggle again"

app_call() { # NAME METHOD ARGUMENTS...
    local name=$1
    shift
    gdbus call --session --dest "$name" \
        --object-path /io/github/pellavo/Pellavo --method "$@" >/dev/null
}
app_call "$service" org.freedesktop.Application.ActivateAction hide '[]' '{}' ||
    fail "ActivateAction hide"
expect_top "$hidden_top" "after ActivateAction hide"
# The application's id, as a caller that knows no display names it.
app_call io.github.pellavo.Pellavo org.freedesktop.Application.Activate '{}' || fail "Activate"
expect_top "$shown_top" "after Activate"
expect_focus "after Activate"
expect_status 0 "--hide" "$pellavo" --hide
expect_top "$hidden_top" "after --hide"

# A bare second start tells nobody: the panel stays where it is.
expect_status 0 "a second start" env QT_QPA_PLATFORM=xcb "$pellavo"
expect_top "$hidden_top" "after a second start"
log=$(cat "$HOME"/Documents/Pellavo/Log/*.log)
grep -q 'Already running' <<<"$log" || fail "the second start logged no 'Already running'"
[ "$(grep -c 'RemoteControl::Receive() # ' <<<"$log")" = 5 ] ||
    fail "not every remote call logged: $(grep 'RemoteControl' <<<"$log")"

end_launcher "$program"

# Two shows at once with nobody running: both return 0, one launcher runs; a launcher that
# lost the race for the lock hands its show to the winner and ends.
QT_QPA_PLATFORM=xcb "$pellavo" --show >>"$PELLAVO_E2E_SCRATCH/program.txt" 2>&1 &
first=$!
QT_QPA_PLATFORM=xcb "$pellavo" --show >>"$PELLAVO_E2E_SCRATCH/program.txt" 2>&1 &
second=$!
for caller in $first $second; do
    status=0
    wait "$caller" || status=$?
    [ "$status" = 0 ] || fail "a show of two at once exited $status"
done
expect_top "$shown_top" "after two shows at once"
for _ in $(seq 150); do
    [ "$(launchers | wc -l)" = 1 ] && break
    sleep 0.1
done
remaining=$(launchers)
[ "$(wc -w <<<"$remaining")" = 1 ] || fail "the launchers '$remaining' after two shows at once"
for p in $remaining; do
    end_launcher "$p"
done

if [ "$failures" -gt 0 ]; then
    echo "program output:" >&2
    cat "$PELLAVO_E2E_SCRATCH/program.txt" >&2
    exit 1
fi
echo "remote control: all checks passed"
