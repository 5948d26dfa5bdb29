#!/usr/bin/env bash
# Renders the application icon's SVG to the PNG sizes of the hicolor theme.
# The PNGs are committed; run this again after changing the SVG (needs
# rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/app.strikeloom.Strikeloom.svg"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "$here/hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$here/hicolor/${size}x${size}/app.strikeloom.Strikeloom.png"
done
