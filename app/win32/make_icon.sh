#!/usr/bin/env bash
# Redraws kq73.ico (a smooth curve through four red points on the dialog's green) with
# ImageMagick. The icon is kept in the repository; run this only to change it.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 256x256 xc:none \
  -fill 'rgb(192,220,192)' -stroke 'rgb(64,96,64)' -strokewidth 8 -draw 'roundrectangle 8,8 248,248 36,36' \
  -fill 'rgb(16,40,150)' -stroke 'rgb(16,40,150)' -strokewidth 2 \
  -draw "$(awk 'BEGIN { for (i = 0; i <= 40; i++) { t = i / 40; x = 40 + 176 * t;
      y = 200 - 144 * t - 60 * sin(6.2832 * t);
      if (i) printf "line %d,%d %d,%d circle %d,%d %d,%d ", px, py, x, y, x, y, x + 9, y; px = x; py = y } }')" \
  -fill 'rgb(220,30,30)' -stroke none \
  -draw 'circle 40,200 40,218' -draw 'circle 128,128 128,146' -draw 'circle 216,56 216,74' \
  "$tmp/big.png"
for s in 16 24 32 48 256; do
  convert "$tmp/big.png" -resize ${s}x${s} "$tmp/$s.png"
done
convert "$tmp/16.png" "$tmp/24.png" "$tmp/32.png" "$tmp/48.png" "$tmp/256.png" kq73.ico
