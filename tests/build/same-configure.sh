#!/usr/bin/env bash
# The Makefile configures each build tree the same way whether ccache is installed yet or not:
# `make test` installs it (with the other packages) only after the Makefile was read, and a
# nested make that configured a tree differently would rebuild all of it.
#
#   tests/build/same-configure.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
bare=$(mktemp -d)
trap 'rm -rf "$bare"' EXIT
# A PATH with nothing but what the Makefile asks while it is read: no ccache on it.
ln -s "$(command -v nproc)" "$bare/nproc"

make=$(command -v make)

# The configure lines of a target's recipe, make run with the PATH given; -n prints the
# recipes without running them.
configure_lines() {
    PATH=$1 "$make" --no-print-directory -n -C "$source_dir" "$2" |
        grep -E '^(CC=clang CXX=clang\+\+ )?cmake -S'
}

status=0
for target in build fuzz-build sanitize-build program; do
    with=$(configure_lines "$PATH" "$target")
    without=$(configure_lines "$bare" "$target")
    if [ -z "$with" ] || [ "$with" != "$without" ]; then
        echo "make $target configures differently without ccache on PATH:" >&2
        echo "  with:    $with" >&2
        echo "  without: $without" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "every tree is configured the same with and without ccache on PATH"
exit $status
