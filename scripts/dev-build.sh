#!/usr/bin/env bash
# Development build of chosen targets in ./build, one build at a time on this machine
# (several developers share two cores). Usage: scripts/dev-build.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
exec 9>/tmp/pellavo-build.lock
flock 9
# As in the Makefile: paths relative to the checkout, so another checkout reuses the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DPELLAVO_FUZZ_DIR="$PWD/build-fuzz/bin" >/dev/null
fi
args=()
for t in "$@"; do args+=(--target "$t"); done
cmake --build build -j 2 "${args[@]}"
