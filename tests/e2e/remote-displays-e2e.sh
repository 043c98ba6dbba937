#!/usr/bin/env bash
# One user on two X displays that share one session bus (a local screen and a remote desktop):
# under run-under-x.sh (the first display, its window manager and the bus) this script starts a
# second Xvfb with its own openbox and the program on each display. Each instance owns its
# display's name on the bus, and --toggle/--hide typed on one display move only that display's
# panel. Positions from xwininfo on each display.
#
#   tests/e2e/remote-displays-e2e.sh PELLAVO_BINARY
set -euo pipefail
pellavo=$1
shown_top=5
hidden_top=-610
# shellcheck source=tests/e2e/runner-helpers.sh
. "$(dirname -- "$(readlink -f -- "$0")")/runner-helpers.sh"
for tool in Xvfb openbox xwininfo xprop gdbus; do
    command -v "$tool" >/dev/null || fail_missing "$tool"
done

first_display=$DISPLAY
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

# The second display: Xvfb writes the number it chose to the descriptor.
Xvfb -displayfd 3 -screen 0 "${PELLAVO_E2E_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$PELLAVO_E2E_SCRATCH/display2" >"$PELLAVO_E2E_SCRATCH/xvfb2.log" 2>&1 &
pids+=($!)
await_while_alive "${pids[0]}" 10 grep -q '^[0-9][0-9]*$' "$PELLAVO_E2E_SCRATCH/display2" ||
    { echo "the second Xvfb did not start" >&2; exit 1; }
second_display=:$(head -n 1 "$PELLAVO_E2E_SCRATCH/display2")
DISPLAY=$second_display openbox >"$PELLAVO_E2E_SCRATCH/wm2.log" 2>&1 &
pids+=($!)
wm_named() { DISPLAY=$second_display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
await_while_alive "${pids[1]}" 10 wm_named || { echo "openbox did not start on $second_display" >&2; exit 1; }

top_on() { # DISPLAY
    DISPLAY=$1 panel_top
}

# Succeeds once the panel of DISPLAY has its top at WANT, trying for up to 5 s.
top_soon() { # DISPLAY WANT
    for _ in $(seq 50); do
        [ "$(top_on "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# The display's name on the bus: the login key display-N as a name element.
name_of() { # DISPLAY
    echo "io.github.pellavo.Pellavo.display_${1#:}"
}

owner_pid() { # NAME
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
        sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}

owned_by_its_program() { # DISPLAY
    [ "$(owner_pid "$(name_of "$1")")" = "${program[$1]}" ]
}

# One program on each display, the second once the first has its panel up and hidden (the
# two share the home folder, and only the first start writes the preset groups).
declare -A program
for display in "$first_display" "$second_display"; do
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$pellavo" >>"$PELLAVO_E2E_SCRATCH/program.txt" 2>&1 &
    program[$display]=$!
    pids+=($!)
    top_soon "$display" "$hidden_top" || fail "no hidden panel on $display: '$(top_on "$display")'"
    await_while_alive "${program[$display]}" 10 owned_by_its_program "$display" ||
        fail "$(name_of "$display") is owned by '$(owner_pid "$(name_of "$display")")', not by the program ${program[$display]} of $display"
done

# display the command is typed on | command | top of the first panel | top of the second
cases=(
    "$second_display --toggle $hidden_top $shown_top"
    "$first_display --toggle $shown_top $shown_top"
    "$second_display --hide $shown_top $hidden_top"
    "$second_display --show $shown_top $shown_top"
    "$first_display --hide $hidden_top $shown_top"
)
for c in "${cases[@]}"; do
    read -r display command want_first want_second <<<"$c"
    status=0
    DISPLAY=$display "$pellavo" "$command" 2>"$PELLAVO_E2E_SCRATCH/err" || status=$?
    [ "$status" = 0 ] || fail "$command on $display exited $status: $(cat "$PELLAVO_E2E_SCRATCH/err")"
    top_soon "$first_display" "$want_first" ||
        fail "$command on $display: the first panel at '$(top_on "$first_display")', not $want_first"
    top_soon "$second_display" "$want_second" ||
        fail "$command on $display: the second panel at '$(top_on "$second_display")', not $want_second"
done

# A command on a display without a launcher starts none elsewhere: --hide there finds nobody.
status=0
DISPLAY=:99999 "$pellavo" --hide 2>"$PELLAVO_E2E_SCRATCH/err" || status=$?
grep -q 'not running' "$PELLAVO_E2E_SCRATCH/err" ||
    fail "--hide on a display without a launcher: $status, $(cat "$PELLAVO_E2E_SCRATCH/err")"
top_soon "$second_display" "$shown_top" || fail "--hide on another display moved the second panel"

if [ "$failures" -gt 0 ]; then
    echo "program output:" >&2
    cat "$PELLAVO_E2E_SCRATCH/program.txt" >&2
    exit 1
fi
echo "remote control on two displays: all checks passed"
