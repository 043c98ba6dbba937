#!/usr/bin/env bash
# The steps of `make test`, one make call each, and at the end (also when a step fails) a table
# of how long each took and ctest's time of each label, so that a slowdown shows in the run
# that brought it.
#
#     scripts/test-steps.sh    (what `make test` runs)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

names=()
times=()
results=()
passed=0
failed=0
output=$(mktemp)
labels=$(mktemp)

report() {
    local i total=0
    echo
    echo "== time of each step, in seconds"
    for i in "${!names[@]}"; do
        printf '%6d  %-36s %s\n' "${times[$i]}" "${names[$i]}" "${results[$i]}"
        total=$((total + times[i]))
    done
    printf '%6d  %s\n' "$total" "in all"
    if [ -s "$labels" ]; then
        echo "== test time of each label, in seconds (tests run side by side, so these add up"
        echo "   to more than the steps)"
        cat "$labels"
    fi
    if [ $((passed + failed)) -gt 0 ]; then
        echo "$passed passed, $failed failed"
    fi
}
apt_log=$(mktemp)
apt_pid=
# An install left running would leave dpkg half done: the run always waits for it.
trap 'if [ -n "$apt_pid" ]; then wait "$apt_pid"; fi; report; rm -f "$output" "$labels" "$apt_log"' EXIT

# record NAME SECONDS STATUS
record() {
    names+=("$1")
    times+=("$2")
    if [ "$3" -eq 0 ]; then
        results+=(ok)
    else
        results+=("FAILED ($3)")
    fi
}

# The test peers' packages (Wine, the compositors, Syncthing, ...), which only the suites use,
# install while the trees build: on a fresh machine that is minutes of apt beside the compilers.
start_test_packages() {
    apt_start=$SECONDS
    make --no-print-directory deps-test >"$apt_log" 2>&1 &
    apt_pid=$!
}

# Waits for them, and records the time the run waited as a step of its own.
finish_test_packages() {
    local start=$SECONDS status=0
    wait "$apt_pid" || status=$?
    apt_pid=
    cat "$apt_log"
    echo "(the test packages took $((SECONDS - apt_start)) s in all, beside the builds)"
    record "test packages (apt), what was left" $((SECONDS - start)) "$status"
    [ "$status" -eq 0 ] || exit "$status"
}

# step NAME TARGET: runs make TARGET and records its time; a failure ends the run.
step() {
    local name=$1 target=$2 start=$SECONDS status
    make --no-print-directory "$target" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    record "$name" $((SECONDS - start)) "$status"
    # ctest's count: "100% tests passed, 0 tests failed out of 844".
    local count
    count=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' \
        "$output" | tail -n 1)
    if [ -n "$count" ]; then
        failed=$((failed + ${count% *}))
        passed=$((passed + ${count#* } - ${count% *}))
    fi
    # ctest's own summary: "LABEL = SECONDS sec*proc (N tests)".
    awk -v step="$name" '
        /^Label Time Summary:/ { inside = 1; next }
        inside && NF == 0 { inside = 0 }
        inside { sub(/ sec\*proc/, ""); printf "%s, %s\n", step, $0 }' "$output" >>"$labels"
    [ "$status" -eq 0 ] || exit "$status"
}

step "build packages (apt)" deps-test-build
start_test_packages
step "normal tree: configure, build" build
step "fuzz tree: configure, build" fuzz-build
step "sanitizer tree: configure, build" sanitize-build
finish_test_packages
step "tests, normal tree" check
step "tests, sanitizer tree" check-sanitized
