#!/usr/bin/env bash
# Renders the README screenshot: the six first-run groups, each holding a few shortcuts to
# programs, folders and documents of this machine, painted by pellavo-render.
#
#     tools/render/make-screenshot.sh [OUT.png [SCALE]]      (default docs/screenshot.png, 1)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-docs/screenshot.png}
scale=${2:-1}
render=build/bin/pellavo-render
shortcut=build/bin/pellavo-shortcut
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# First run: the six preset groups.
"$render" "$work/Data" "$work/first.png" >/dev/null

# Targets: documents of several kinds and a few folders, named as a user would name them.
files="$work/Files"
mkdir -p "$files/Projects" "$files/Music" "$files/Photos" "$files/Videos"
for name in "Quarterly report.pdf" "Notes.txt" "Budget.ods" "Holiday.png" "Backup.zip" \
            "Deploy.sh" "Letter.odt" "Song.mp3" "Slides.odp" "Index.html" "Clip.mp4"; do
    : >"$files/$name"
done

# The groups in list order, and what each one gets.
mapfile -t groups < <(sed -n 's/^[0-9]*=//p' "$work/Data/groups.txt")
apps=(/usr/share/applications/*.desktop)
add() { # group target...
    local folder="$work/Data/$1"
    shift
    local i=0
    for target in "$@"; do
        "$shortcut" create "$folder/$(printf 'link%02d' "$i").lnk" "$target" >/dev/null
        i=$((i + 1))
    done
}
add "${groups[0]}" "${apps[@]:0:5}"
add "${groups[1]}" "$files/Notes.txt" "$files/Letter.odt" "$files/Quarterly report.pdf"
add "${groups[2]}" "$files/Projects" "$files/Music" "$files/Photos" "$files/Videos" \
    "$files/Budget.ods" "$files/Slides.odp"
add "${groups[3]}" "$files/Holiday.png" "$files/Song.mp3" "$files/Clip.mp4" "$files/Backup.zip"
add "${groups[4]}" "$files/Deploy.sh" "$files/Index.html" "https://example.org/"
add "${groups[5]}" "$files/Projects" "$files/Notes.txt" "$files/Quarterly report.pdf"

mkdir -p "$(dirname "$out")"
"$render" "$work/Data" "$out" 1284 762 "$scale"
echo "wrote $out"
