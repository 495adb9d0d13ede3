#!/usr/bin/env bash
# Draws the designer's icon at the hicolor theme's sizes from its SVG (rsvg-convert, librsvg2-bin:
# scripts/install-deps.sh --package). Run it after changing the SVG and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" com.veltrane.Quillon.svg -o "hicolor/${size}x${size}/apps/com.veltrane.Quillon.png"
done
