#!/usr/bin/env bash
# Renders the application icon to the PNG sizes of the hicolor theme: 16 px
# from its own drawing (src/icon-16.svg, one unit a pixel, rendered at its
# size), every other size from the SVG. The PNGs are committed; run this again
# after changing an SVG (needs rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/app.strikeloom.Strikeloom.svg"
for size in 16 24 32 48 64 128 256 512; do
  source_svg=$svg
  if [[ $size -eq 16 ]]; then source_svg="$here/src/icon-16.svg"; fi
  mkdir -p "$here/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$source_svg" -o "$here/hicolor/${size}x${size}/app.strikeloom.Strikeloom.png"
done
