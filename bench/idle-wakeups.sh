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

# The switches of all threads now; threads that ended in between take theirs with them, which
# the thread count below shows.
switches() {
    local total=0 file value
    for file in /proc/"$pid"/task/*/status; do
        while read -r name value; do
            case $name in
            voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) total=$((total + value)) ;;
            esac
        done <"$file" 2>/dev/null || true
    done
    echo "$total"
}
threads() {
    local tasks=(/proc/"$pid"/task/*)
    echo "${#tasks[@]}"
}

[ -d "/proc/$pid" ] || { echo "idle-wakeups: no process $pid" >&2; exit 2; }
before=$(switches)
threads_before=$(threads)
sleep "$seconds"
[ -d "/proc/$pid" ] || { echo "idle-wakeups: process $pid ended while watched" >&2; exit 1; }
after=$(switches)
count=$((after - before))
awk -v c="$count" -v s="$seconds" -v l="$limit" -v t0="$threads_before" -v t1="$(threads)" 'BEGIN {
    r = c / s
    printf "idle wake-ups over %g s: %d context switches in %d threads (%d at the start), %.2f per second (limit %g)%s\n",
        s, c, t1, t0, r, l, (r <= l ? "" : " OVER LIMIT")
    exit (r <= l ? 0 : 1) }'
