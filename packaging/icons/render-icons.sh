#!/usr/bin/env bash
# Renders the application icon's fixed sizes from its SVG into hicolor/; the PNGs are committed,
# so a build needs no SVG renderer. Run after changing the SVG (rsvg-convert: librsvg2-bin).
set -euo pipefail

here=$(cd -- "$(dirname -- "$0")" && pwd)
name=io.github.pellavo.Pellavo
for size in 16 22 24 32 48 64 128 256; do
    folder="$here/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    rsvg-convert -w "$size" -h "$size" "$here/$name.svg" -o "$folder/$name.png"
done
