# Shell helpers for scripts that drive Pellavo on an X server: where a window is, and waiting
# for the panel's slide. Sourced, not run.

# Where the X server has a window: "x y width height", or nothing yet.
geometry() {
    xwininfo -name "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w) print x, y, w, h}'
}

# Waits until the panel's top is where the caller says (at most 10 s).
wait_panel() { # predicate on $top and $height
    for _ in $(seq 200); do
        read -r _ top _ height <<<"$(geometry Pellavo)" || true
        if [ -n "${top:-}" ] && eval "$1"; then
            return 0
        fi
        sleep 0.05
    done
    echo "$(basename "$0" .sh): the panel did not slide as expected" >&2
    return 1
}
