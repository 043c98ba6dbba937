#!/usr/bin/env bash
# Runs Pellavo on the virtual screen that tests/e2e/run-under-x.sh prepared (DISPLAY, HOME
# and XDG_RUNTIME_DIR are private), with six groups of shortcuts to files of this machine:
# the first start (six empty groups, each with its hint) goes to BUILD_DIR/demo-first.png;
# then, with groups named and filled (the last left empty), the hidden and the opened panel go
# to BUILD_DIR/demo-closed.png and BUILD_DIR/demo-open.png, and the panel with a few letters
# typed to BUILD_DIR/demo-find.png.
#
#     tests/e2e/run-under-x.sh scripts/demo.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: demo.sh BUILD_DIR}
data="$HOME/Documents/Pellavo/Data"
files="$HOME/Files"

. "$(dirname "$0")/panel-window.sh"

# Opens the panel from its button, the pointer left below it.
open_panel() {
    wait_panel '[ "$top" -lt 0 ] && [ "$top" -eq $((-10 - height)) ]'
    read -r bx by bw bh <<<"$(geometry EdgeForm)"
    # The button shows only its lowest rows at the top of the screen: click there.
    xdotool mousemove $((bx + bw / 2)) $((by + bh - 2)) click 1
    wait_panel '[ "$top" -ge 0 ]'
    xdotool mousemove $((bx + bw / 2)) $((by + bh + 300))
    sleep 0.7
}

# The first start makes the six preset groups, empty.
"$build/bin/pellavo" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
open_panel
import -window root "$build/demo-first.png"
kill -TERM "$pid"
wait "$pid" || true

# A few shortcuts in five of them, and names for four.
mkdir -p "$files/Projects" "$files/Music" "$files/Photos"
for name in "Quarterly report.pdf" "Notes.txt" "Budget.ods" "Holiday.png" "Song.mp3" \
            "Letter.odt" "Index.html"; do
    : >"$files/$name"
done
mapfile -t groups < <(sed -n 's/^[0-9]*=//p' "$data/groups.txt")
apps=(/usr/share/applications/*.desktop)
add() { # group target...
    local folder="$data/$1"
    shift
    local i=0
    for target in "$@"; do
        "$build/bin/pellavo-shortcut" create "$folder/$(printf 'link%02d' "$i").lnk" "$target" \
            >/dev/null
        i=$((i + 1))
    done
}
add "${groups[0]}" "${apps[@]:0:5}"
add "${groups[1]}" "$files/Notes.txt" "$files/Letter.odt" "$files/Quarterly report.pdf"
add "${groups[2]}" "$files/Projects" "$files/Music" "$files/Photos" "$files/Budget.ods"
add "${groups[3]}" "$files/Holiday.png" "$files/Song.mp3"
add "${groups[4]}" "$files/Index.html" "https://example.org/"
name() { # group name
    printf '[Title]\nText=%s\n' "$2" >>"$data/$1/settings.txt"
}
name "${groups[0]}" "Applications"
name "${groups[1]}" "Documents"
name "${groups[2]}" "Projects and money"
name "${groups[4]}" "Web"

"$build/bin/pellavo" &
pid=$!
wait_panel '[ "$top" -lt 0 ] && [ "$top" -eq $((-10 - height)) ]'
import -window root "$build/demo-closed.png"
open_panel
import -window root "$build/demo-open.png"
# Type to find: the letters typed dim the shortcuts they do not match.
xdotool type --delay 80 "not"
sleep 0.5
import -window root "$build/demo-find.png"
xdotool key Escape
echo "wrote $build/demo-first.png, $build/demo-closed.png, $build/demo-open.png and $build/demo-find.png"
kill -TERM "$pid"
wait "$pid"
