#!/usr/bin/env bash
# Times Pellavo's start-up to the panel's first complete paint with 100 groups of 50 shortcuts
# against a first run with an empty data folder, and against a peer dock (plank) started under
# the same X server; and a start with the global hotkey against one without it (an empty
# data folder each, Settings.ini naming the default combination or none); and the large folder
# at scale 2 (QT_SCALE_FACTOR) against scale 1, on a screen large enough for the same logical
# panel at both. Prints the ratios with their limits and fails when one is over it.
#
#     tests/e2e/run-under-x.sh bench/startup.sh BUILD_DIR
#
# The phases of the empty and the large start (the time before main from the probe, the rest
# from the line the program logs after its first paint) are printed as medians too.
#
# Environment: PELLAVO_STARTUP_RUNS, the timed runs of each case (5), taken alternately after
# one untimed run of each; the median of each case counts.
set -euo pipefail
shopt -s nullglob
build=$(cd "${1:?usage: startup.sh BUILD_DIR}" && pwd)
# The homes of the runs are made and removed below: only ever inside run-under-x.sh's scratch.
if [ -z "${PELLAVO_E2E_SCRATCH:-}" ]; then
    echo "startup: run me through tests/e2e/run-under-x.sh" >&2
    exit 2
fi
runs=${PELLAVO_STARTUP_RUNS:-5}
probe="$build/bin/pellavo-startup-probe"
program="$build/bin/pellavo"
shortcut="$build/bin/pellavo-shortcut"
work="$PELLAVO_E2E_SCRATCH/startup"

readonly groups=100 links=50
readonly time_limit=1.5 memory_limit=2 peer_limit=1.0 hotkey_limit=1.05 scale_limit=3

for tool in "$probe" "$program" "$shortcut"; do
    if [ ! -x "$tool" ]; then
        echo "startup: $tool is missing (build it first)" >&2
        exit 1
    fi
done
if ! command -v plank >/dev/null; then
    echo "startup: plank is not installed (scripts/install-deps.sh --test installs it)" >&2
    if [ -n "${CI:-}" ]; then
        exit 1
    fi
    exit 77
fi

# The large data folder: the same fifty shortcuts, to programs, documents, folders and a web
# address, in every group; groups of both icon sizes and several widths, spread over the panel.
build_large_data() { # DATA
    local data=$1 links_dir="$work/links" files="$work/files"
    mkdir -p "$data" "$links_dir" "$files"
    local targets=()
    local app
    for app in /usr/share/applications/*.desktop; do
        [ ${#targets[@]} -lt 20 ] || break
        targets+=("$app")
    done
    local i
    for i in $(seq 0 9); do
        mkdir -p "$files/Folder $i"
        targets+=("$files/Folder $i")
    done
    local ext
    for ext in txt pdf png mp3 odt html ods jpg zip; do
        for i in 0 1; do
            : >"$files/Document $i.$ext"
            targets+=("$files/Document $i.$ext")
        done
    done
    i=0
    while [ ${#targets[@]} -lt $links ]; do
        targets+=("https://example.org/page$i")
        i=$((i + 1))
    done

    local config="[Link]"$'\n'"Count=$links"$'\n'
    local tips="[LinkIsShowingToolTip]"$'\n'
    for i in $(seq 0 $((links - 1))); do
        local name
        name=$(printf 'Shortcut %02d.lnk' "$i")
        "$shortcut" create "$links_dir/$name" "${targets[$i]}" >/dev/null
        config+="$i=$name"$'\n'
        tips+="$i=1"$'\n'
    done

    local list="[Group]"$'\n'"Count=$groups"$'\n'
    local g folder
    for g in $(seq 0 $((groups - 1))); do
        folder=$(printf '20240101000000%03d' "$g")
        mkdir "$data/$folder"
        cp "$links_dir"/*.lnk "$data/$folder/"
        printf '%s%s' "$config" "$tips" >"$data/$folder/config.txt"
        printf '[Rect]\nX=%d\nY=%d\nColumn=%d\n[IconStyle]\nIsLarge=%d\nIsTitleVisible=%d\n[Background]\nIndex=%d\n' \
            $((40 + (g % 10) * 90)) $((48 + (g / 10) * 50)) $((5 + (g % 3) * 5)) \
            $(((g + 1) % 2)) $((g % 4 == 0)) $((g % 7)) >"$data/$folder/settings.txt"
        list+="$g=$folder"$'\n'
    done
    printf '%s' "$list" >"$data/groups.txt"
}

# The panel's client area starts 4 pixels in; client (10, height - 40) shows the panel's
# background (no group reaches the left edge) and stays on the screen for the first two
# ticks of the slide.
panel_probe() { # HOME
    # One log a run, so that the run's phase line is the only one there.
    rm -rf "$1/Documents/Pellavo/Log"
    HOME=$1 "$probe" --name Pellavo --sample 14,-44 -- "$program"
}

# The phases of a run of the panel: "before_main=... qt=... ... to_screen=...", from the
# program's log line and the probe's line; nothing when the log has no such line.
phases_of() { # HOME PROBE_LINE
    local logged
    logged=$(cat "$1"/Documents/Pellavo/Log/*.log 2>/dev/null |
        sed -n 's/.*Start-up phases (ms): //p' | tail -n 1)
    [ -n "$logged" ] || return 0
    awk -v probe="$2" -v logged="$logged" 'BEGIN {
        n = split(probe, p, " "); for (i = 1; i <= n; i++) { split(p[i], kv, "="); pv[kv[1]] = kv[2] }
        m = split(logged, l, " ")
        for (i = 1; i <= m; i++) { split(l[i], kv, "="); lv[kv[1]] = kv[2]; order[i] = kv[1] }
        before = (lv["start_epoch_us"] - pv["start_epoch_us"]) / 1000
        line = sprintf("before_main=%.1f", before)
        for (i = 1; i <= m; i++)
            if (order[i] != "start_epoch_us") line = line sprintf(" %s=%s", order[i], lv[order[i]])
        printf "%s to_screen=%.1f\n", line, pv["ms"] - before - lv["total"] }'
}
peer_probe() { # HOME
    HOME=$1 "$probe" --class plank -- plank
}

# One measured start: prints the probe's line; a run whose panel slid away before the probe
# saw its paint is repeated (the machine was too busy to poll).
measure() { # CASE
    local attempt status line
    for attempt in 1 2 3; do
        status=0
        case $1 in
        empty)
            rm -rf "$work/empty"
            mkdir -p "$work/empty/Documents"
            line=$(panel_probe "$work/empty" 2>>"$work/programs.log") || status=$?
            ;;
        large)
            # A close stores the panel where the slide left it, off the screen after a run
            # that ended hidden: every run starts from the default place, as the first does.
            rm -f "$work/large/Documents/Pellavo/Settings.ini"
            line=$(panel_probe "$work/large" 2>>"$work/programs.log") || status=$?
            ;;
        large2x)
            # Four times the device pixels; the probe's sample lies on the panel's background
            # at both scales.
            rm -f "$work/large/Documents/Pellavo/Settings.ini"
            line=$(QT_SCALE_FACTOR=2 panel_probe "$work/large" 2>>"$work/programs.log") ||
                status=$?
            ;;
        hotkey | nohotkey)
            rm -rf "${work:?}/$1"
            mkdir -p "$work/$1/Documents/Pellavo"
            if [ "$1" = hotkey ]; then hotkey=Ctrl+Alt+Space; else hotkey=; fi
            printf '[Keyboard]\nHotkey=%s\n' "$hotkey" >"$work/$1/Documents/Pellavo/Settings.ini"
            line=$(panel_probe "$work/$1" 2>>"$work/programs.log") || status=$?
            ;;
        peer) line=$(peer_probe "$work/peer" 2>>"$work/programs.log") || status=$? ;;
        esac
        if [ $status -eq 0 ]; then
            echo "$line"
            return 0
        fi
        if [ $status -ne 3 ]; then
            break
        fi
        echo "startup: $1 run $attempt: the panel slid away unseen, again" >&2
    done
    echo "startup: the $1 case could not be measured (probe status $status); its output:" >&2
    tail -n 20 "$work/programs.log" >&2
    return 1
}

field() { # LINE NAME
    sed -n "s/.*\b$2=\([0-9.]*\).*/\1/p" <<<"$1"
}

median() { # VALUES...
    printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

mkdir -p "$work/large/Documents" "$work/peer"
started=$(date +%s.%N)
build_large_data "$work/large/Documents/Pellavo/Data"
echo "startup: built $groups groups x $links shortcuts in" \
    "$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"

readonly cases=(empty large peer hotkey nohotkey large2x)
declare -A ms rss hwm phases
for case in "${cases[@]}"; do
    measure "$case" >/dev/null
done
for run in $(seq "$runs"); do
    # Alternate the order, so a slow phase of the machine does not fall on one case only.
    if [ $((run % 2)) -eq 1 ]; then
        order=(empty large peer hotkey nohotkey large2x)
    else
        order=(large2x nohotkey hotkey peer large empty)
    fi
    for case in "${order[@]}"; do
        line=$(measure "$case")
        ms[$case]+=" $(field "$line" ms)"
        rss[$case]+=" $(field "$line" rss_kb)"
        hwm[$case]+=" $(field "$line" hwm_kb)"
        case $case in
        empty | large) phases[$case]+="$(phases_of "$work/$case" "$line")"$'\n' ;;
        esac
        echo "  run $run $case: $line"
    done
done

declare -A med_ms med_hwm med_rss
for case in "${cases[@]}"; do
    # shellcheck disable=SC2086 # the lists are split on purpose
    med_ms[$case]=$(median ${ms[$case]})
    # shellcheck disable=SC2086
    med_rss[$case]=$(median ${rss[$case]})
    # shellcheck disable=SC2086
    med_hwm[$case]=$(median ${hwm[$case]})
    printf 'startup: %-8s median %8.1f ms, resident %7d kB, peak resident %7d kB\n' "$case" \
        "${med_ms[$case]}" "${med_rss[$case]}" "${med_hwm[$case]}"
done

# Each phase's median over the runs, in the order the program passed them.
for case in empty large; do
    printf 'startup: %-8s phases (median ms):' "$case"
    printf '%s' "${phases[$case]}" | awk '
        NF { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (!(kv[1] in seen)) {
                 seen[kv[1]] = 1; names[++n] = kv[1] } v[kv[1], ++c[kv[1]]] = kv[2] } }
        END {
            for (j = 1; j <= n; j++) {
                k = names[j]; m = c[k]
                for (a = 1; a <= m; a++) s[a] = v[k, a]
                for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++)
                    if (s[b] < s[a]) { t = s[a]; s[a] = s[b]; s[b] = t }
                med = m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
                printf " %s=%.1f", k, med
            }
            print "" }'
done

failed=0
ratio() { # LABEL MEASURED BASELINE LIMIT
    local verdict
    verdict=$(awk -v a="$2" -v b="$3" -v l="$4" 'BEGIN {
        r = a / b; printf "%.3g (limit %g)%s", r, l, (r <= l ? "" : " OVER LIMIT") }')
    echo "$1: $verdict"
    if [[ $verdict == *"OVER LIMIT" ]]; then
        failed=1
    fi
}
ratio "start-up to first paint, $groups x $links / empty data" "${med_ms[large]}" \
    "${med_ms[empty]}" $time_limit
ratio "peak resident memory, $groups x $links / empty data" "${med_hwm[large]}" \
    "${med_hwm[empty]}" $memory_limit
ratio "start-up, $groups x $links / plank" "${med_ms[large]}" "${med_ms[peer]}" $peer_limit
# The hotkey is grabbed after the first show: it must cost the first paint nothing.
ratio "start-up with hotkey / without" "${med_ms[hotkey]}" "${med_ms[nohotkey]}" $hotkey_limit
# Icons come from the theme's larger size once, not scaled at every paint.
ratio "start-up to first paint at scale 2 / scale 1, $groups x $links" "${med_ms[large2x]}" \
    "${med_ms[large]}" $scale_limit
exit $failed
