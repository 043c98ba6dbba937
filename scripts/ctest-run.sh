#!/usr/bin/env bash
# Runs ctest with the given arguments; when tests fail, prints the end of each failed test's
# output once more after ctest's summary, so the reason is at the end of a long log too.
#
#   scripts/ctest-run.sh --test-dir BUILD_DIR [ctest arguments...]
set -uo pipefail

ctest "$@"
status=$?
[ $status -eq 0 ] && exit 0

test_dir=.
previous=
for argument in "$@"; do
    if [ "$previous" = --test-dir ]; then
        test_dir=$argument
    fi
    previous=$argument
done
log="$test_dir/Testing/Temporary/LastTest.log"
failed="$test_dir/Testing/Temporary/LastTestsFailed.log"
if [ -f "$log" ] && [ -f "$failed" ]; then
    # Lines of the failed list read "NUMBER:NAME".
    while IFS=: read -r _ name; do
        echo "==== the end of the output of $name"
        awk -v name="$name" '
            $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { found = 1; inside = 0; n = 0; next }
            found && /^Output:$/ { getline; inside = 1; next }
            inside && /^<end of output>$/ { inside = 0; found = 0; next }
            inside { lines[n++ % 40] = $0; total = n }
            END { start = total > 40 ? total - 40 : 0
                  for (i = start; i < total; i++) print lines[i % 40] }' "$log"
    done <"$failed"
fi
exit $status
