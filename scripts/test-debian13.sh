#!/usr/bin/env bash
# The Debian 13 lane on a Debian 12 machine: builds the normal tree and runs its suite inside a
# Debian 13 root made with mmdebstrap from Debian's registry, and prints the time of each phase.
#
#   scripts/test-debian13.sh                 (what `make test-debian13` runs)
#   scripts/test-debian13.sh 'COMMAND LINE'  runs that in the root, in the checkout, in place
#                                            of the build and the suite (one test, a shell)
#
# As root, or through sudo.
#
# The root, with the packages of `install-deps.sh --test` installed, is kept in
# PELLAVO_DEBIAN13_CACHE (/var/cache/pellavo/debian13) under a name made from the package list
# and the mmdebstrap call, so a changed list makes a new one; the compiler cache of the lane
# lives beside it and outlives the roots. The checkout is bound into the root at its own path
# (the build goes to build-debian13 in it), and so are /proc, /sys, /dev, /dev/pts, /dev/shm
# and /tmp: the X servers, compositors and buses of the tests need them, and the build takes
# the machine's shared build lock in /tmp. Every mount is undone on every way out, and what a
# killed run left mounted is undone by the next run before it touches the root.
set -euo pipefail

self=$(readlink -f -- "$0")
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,PELLAVO_DEBIAN13_CACHE -- "$self" "$@"
fi
checkout=$(cd "$(dirname -- "$self")/.." && pwd -P)
cd "$checkout"

release=trixie
mirror=http://deb.debian.org/debian
cache=${PELLAVO_DEBIAN13_CACHE:-/var/cache/pellavo/debian13}
mkdir -p -- "$cache/ccache"
cache=$(readlink -f -- "$cache")
build_dir=build-debian13

scripts/install-deps.sh --lane

key=$({
    echo "mmdebstrap --variant=apt $release $mirror"
    PELLAVO_DEBIAN_RELEASE=$release scripts/install-deps.sh --test --print
} | sha256sum | cut -c1-16)
root=$cache/root-$key

# One lane at a time on a machine: the roots and their mounts are shared.
exec 9>"$cache/lane.lock"
if ! flock -n 9; then
    echo "test-debian13: waiting for another run of the lane" >&2
    flock 9
fi

# The mount points at or below $1, deepest first.
mounts_under() {
    awk -v top="$1" '$2 == top || index($2, top "/") == 1 { print $2 }' /proc/mounts | sort -r
}

# Ends what still runs inside the root (a test's X server, a compositor), then undoes every
# mount below it. A mount still busy is detached lazily, so none stays behind.
release_root() {
    local dir=$1 link pid mount_point
    for link in /proc/[0-9]*/root; do
        if [ "$(readlink -- "$link" 2>/dev/null)" = "$dir" ]; then
            pid=${link#/proc/}
            kill -KILL "${pid%/root}" 2>/dev/null || true
        fi
    done
    while read -r mount_point; do
        [ -n "$mount_point" ] || continue
        umount -- "$mount_point" 2>/dev/null || umount --lazy -- "$mount_point"
    done < <(mounts_under "$dir")
}

# Removes a root, only when nothing is mounted below it: a bind mount left there would take
# the machine's /tmp or /dev with it.
remove_root() {
    local dir=$1
    [ -e "$dir" ] || return 0
    release_root "$dir"
    if [ -n "$(mounts_under "$dir")" ]; then
        echo "test-debian13: $dir still has mounts; not removing it" >&2
        return 1
    fi
    rm -rf --one-file-system -- "$dir"
}

# Each phase runs as a job in a process group of its own, so that a signal to the lane is
# handled at once (bash would wait for a foreground command first) and the phase's processes
# can all be ended.
set -m
phase_pid=
bound_root=
cleanup() {
    if [ -n "$phase_pid" ] && kill -0 -- "-$phase_pid" 2>/dev/null; then
        kill -TERM -- "-$phase_pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 -- "-$phase_pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL -- "-$phase_pid" 2>/dev/null || true
    fi
    # Also a root that a phase bound (a phase runs in a subshell).
    local dir
    for dir in "$cache"/root-*; do
        [ -e "$dir" ] && release_root "$dir"
    done
    bound_root=
}

bind_into() {
    local dir=$1 path
    bound_root=$dir
    for path in /proc /sys /dev /dev/pts /dev/shm /tmp "$checkout"; do
        mkdir -p -- "$dir$path"
        mount --bind -- "$path" "$dir$path"
    done
    mkdir -p -- "$dir/var/cache/ccache"
    mount --bind -- "$cache/ccache" "$dir/var/cache/ccache"
    # apt in the root resolves Debian's registry as this machine does.
    cp -- /etc/resolv.conf "$dir/etc/resolv.conf"
}

unbind() {
    release_root "$bound_root"
    bound_root=
}

# Runs a command line in the root, in the checkout, with a clean environment.
in_root() {
    chroot "$bound_root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        CI="${CI:-1}" CCACHE_DIR=/var/cache/ccache \
        bash -c "cd \"\$1\" && $1" test-debian13 "$checkout"
}

names=()
times=()
results=()
running=
running_since=0
report() {
    local i
    echo
    echo "== Debian 13 lane: time of each phase, in seconds"
    for i in "${!names[@]}"; do
        printf '%6d  %-40s %s\n' "${times[$i]}" "${names[$i]}" "${results[$i]}"
    done
    if [ -n "$running" ]; then
        printf '%6d  %-40s %s\n' $((SECONDS - running_since)) "$running" "interrupted"
    fi
}
trap 'cleanup; report' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# phase NAME COMMAND...: runs and times one phase; a failure ends the lane.
phase() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "== test-debian13: $name"
    running=$name
    running_since=$start
    "$@" &
    phase_pid=$!
    wait "$phase_pid" || status=$?
    phase_pid=
    running=
    names+=("$name")
    times+=($((SECONDS - start)))
    if [ "$status" -eq 0 ]; then
        results+=(ok)
    else
        results+=("FAILED ($status)")
        exit "$status"
    fi
}

make_root() {
    local partial=$root.partial
    remove_root "$partial"
    mmdebstrap --variant=apt "$release" "$partial" "$mirror"
}

install_packages() {
    bind_into "$root.partial"
    # A root that can be made again needs no sync after each package, nor the manual pages'
    # index that man-db rebuilds on every install (the tests read pages, not the index).
    echo force-unsafe-io >"$root.partial/etc/dpkg/dpkg.cfg.d/pellavo-lane"
    in_root "echo 'man-db man-db/auto-update boolean false' | debconf-set-selections"
    # D-Bus wants a machine id; an empty root has none.
    in_root "scripts/install-deps.sh --test && dbus-uuidgen --ensure"
    unbind
    mv -- "$root.partial" "$root"
}

# Leftovers of a killed run first, then the roots of other package lists.
for old in "$cache"/root-*; do
    [ -e "$old" ] || continue
    release_root "$old"
    if [ "$old" != "$root" ]; then
        remove_root "$old"
    fi
done

if [ ! -d "$root" ]; then
    phase "make the Debian 13 root (mmdebstrap)" make_root
    phase "install the packages in the root (apt)" install_packages
else
    echo "test-debian13: using the root made before, $root"
fi
bind_into "$root"
phase "check the packages in the root" in_root "scripts/install-deps.sh --test"
if [ $# -gt 0 ]; then
    phase "$*" in_root "$*"
    exit 0
fi
# The fuzz tree stays on this machine; its smoke runs are left out below.
phase "normal tree: configure, build" in_root \
    "nice -n 10 flock /tmp/pellavo-build.lock make --no-print-directory build BUILD_DIR=$build_dir"
phase "tests, normal tree" in_root \
    "scripts/ctest-run.sh --test-dir $build_dir --output-on-failure -j \$(expr 2 '*' \$(nproc)) --timeout 900 -LE fuzz"
