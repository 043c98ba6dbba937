#!/usr/bin/env bash
# Counts how often the threads of an idle program are switched in and out over some seconds:
# the voluntary and involuntary context switches of every thread (/proc/PID/task/*/status),
# at the start and at the end. A program that waits for events and has no timer running
# wakes up never.
#
#     bench/idle-wakeups.sh SECONDS [PID]
#
# PID: the program to watch; without it, the one pellavo process of this user. Prints the
# switches and the switches per second, and fails when there were more than
# PELLAVO_IDLE_LIMIT (0) switches per second.
set -euo pipefail
seconds=${1:?usage: idle-wakeups.sh SECONDS [PID]}
pid=${2:-}
limit=${PELLAVO_IDLE_LIMIT:-0}
if [ -z "$pid" ]; then
    pid=$(pgrep -x -u "$(id -u)" pellavo || true)
    if [ -z "$pid" ] || [ "$(wc -w <<<"$pid")" != 1 ]; then
        echo "idle-wakeups: not exactly one pellavo process of this user; name its PID" >&2
        exit 2
    fi
fi

# Each thread's id, name and switches now, one line each.
snapshot() {
    local dir tid name value total
    for dir in /proc/"$pid"/task/*; do
        tid=${dir##*/}
        total=0
        while read -r name value; do
            case $name in
            voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) total=$((total + value)) ;;
            esac
        done <"$dir/status" 2>/dev/null || continue
        echo "$tid $(tr ' ' _ <"$dir/comm" 2>/dev/null) $total"
    done
}

[ -d "/proc/$pid" ] || { echo "idle-wakeups: no process $pid" >&2; exit 2; }
before=$(snapshot)
sleep "$seconds"
[ -d "/proc/$pid" ] || { echo "idle-wakeups: process $pid ended while watched" >&2; exit 1; }
after=$(snapshot)
# Threads there at both ends count with their switches; a thread that ended (a pool's worker
# expiring after earlier work) is named, a thread that started is a wake-up itself.
awk -v s="$seconds" -v l="$limit" '
    NR == FNR { was[$1] = $3; named[$1] = $2; next }
    { now[$1] = $3; named[$1] = $2 }
    END {
        for (t in now) {
            if (t in was) { c += now[t] - was[t]; if (now[t] != was[t]) busy = busy " " named[t] "(" now[t] - was[t] ")" }
            else { c += now[t]; started = started " " named[t] }
        }
        for (t in was) if (!(t in now)) ended = ended " " named[t]
        r = c / s
        printf "idle wake-ups over %g s: %d context switches, %.2f per second (limit %g)%s\n",
            s, c, r, l, (r <= l ? "" : " OVER LIMIT")
        if (busy != "") print "  woken threads:" busy
        if (started != "") print "  threads started:" started
        if (ended != "") print "  threads ended (not counted):" ended
        exit (r <= l ? 0 : 1)
    }' <(echo "$before") <(echo "$after")
