#!/usr/bin/env bash
# Every benchmark to its end, each ratio printed as it is measured and all of them again at the
# end with their limits; exits non-zero when any ratio is over its limit or a benchmark failed.
#
#   bench/run-all.sh BUILD_DIR      (what `make bench` runs)
set -uo pipefail
build=$(readlink -f -- "${1:?usage: bench/run-all.sh BUILD_DIR}")
here=$(dirname -- "$(readlink -f -- "$0")")
checkout=$(dirname -- "$here")
output=$(mktemp)
trap 'rm -f -- "$output"' EXIT
failed=()
skipped=()

run() {
    local name=$1
    shift
    echo "== $name"
    "$@" 2>&1 | tee -a "$output"
    case ${PIPESTATUS[0]} in
        0) ;;
        77) skipped+=("$name") ;; # a peer or a tool missing on a developer's machine
        *) failed+=("$name") ;;
    esac
}

for bench in "$build"/bin/pellavo_bench_*; do
    run "$(basename -- "$bench")" "$bench"
done
# The real program on a private virtual screen: its start-up, with a peer dock as a second
# baseline, on a screen as large at scale 2 as at 1; then the remote control's show against
# the hotkey's, and the idle wake-ups.
run startup.sh env PELLAVO_E2E_TIMEOUT=900 PELLAVO_E2E_SCREEN=2560x2048x24 \
    "$checkout/tests/e2e/run-under-x.sh" "$here/startup.sh" "$build"
run toggle.sh env PELLAVO_E2E_TIMEOUT=300 \
    "$checkout/tests/e2e/run-under-x.sh" "$here/toggle.sh" "$build"

echo "== every ratio and its limit"
# Google Benchmark colours its lines; the ratios are plain text after any colour codes.
sed -e 's/\x1b\[[0-9;]*m//g' -- "$output" | grep -F '(limit '
if [ ${#skipped[@]} -gt 0 ]; then
    echo "== skipped (see their messages): ${skipped[*]}"
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "== over a limit or failed: ${failed[*]}"
    exit 1
fi
echo "== every ratio within its limit"
