#!/usr/bin/env bash
# Shaping the curve in the real dialog (kq73.exe under Wine, see wine_common.sh) on the six
# points of examples/wave with the cardinal spline:
#   drag: point 3 is dragged by a known number of pixels and OK is pressed. The written curve
#         passes through the place those pixels map back to in drawing units, and equals what
#         kq73-batch writes with --move-point 3=X,Y at that place;
#   undo: the same drag, then Ctrl+Z, then OK: the file is byte for byte what kq73-batch writes
#         with no point edit (the curve of the points as read).
# The pane's pixels of the points are read from kq73-batch's picture of the same pane.
# Screenshots: BUILD/wine-shots/points-MODE-*.png.
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_dialog_args "$@"

readonly drag_x=30 drag_y=-24  # the drag, in pixels (right and up)

work=$build/wine-run/points-$mode
shots=$build/wine-shots
rm -rf "$work"
mkdir -p "$work/win" "$work/batch" "$work/svg" "$work/scratch" "$shots"
for d in win batch svg scratch; do cp "$fixture" "$work/$d/JWC_TEMP.TXT"; done
cp "$exe" "$work/win/kq73.exe"
# The settings of a run of this kind, so that the dialog opens with it selected.
"$batch" --kind "$kind" "$work/scratch" >/dev/null || fail "kq73-batch --kind $kind failed"
for d in win batch svg; do cp "$work/scratch/kq73.dat" "$work/$d/kq73.dat"; done

# The pane pixels of every point (one "x y" line each, in order) from the preview picture.
"$batch" --preview "$work/preview.svg" "$work/svg" >/dev/null || fail "kq73-batch --preview failed"
grep -o '<circle cx="[-0-9.]*" cy="[-0-9.]*"' "$work/preview.svg" |
  sed 's/.*cx="\([-0-9.]*\)" cy="\([-0-9.]*\)"/\1 \2/' >"$work/pixels"
# The drawing coordinates of the same points, from the file.
grep '^hp' "$fixture" | awk '{ print $2, $3 }' >"$work/points"
(($(wc -l <"$work/pixels") == $(wc -l <"$work/points"))) || fail "the picture does not show every point"
read -r px py < <(sed -n 3p "$work/pixels" | awk '{ print int($1 + 0.5), int($2 + 0.5) }')

wine_start_x "$work"
wine_prefix 96
wine_launch "$work/win"
wine_client_origin
pane_x=$((border + layout_pane_left)) pane_y=$((caption + layout_pane_top))

# Point 3 pressed, moved in two steps, released.
"$xdotool" mousemove --window "$window" $((pane_x + px)) $((pane_y + py)) mousedown 1 \
  mousemove --window "$window" $((pane_x + px + drag_x / 2)) $((pane_y + py + drag_y / 2)) \
  mousemove --window "$window" $((pane_x + px + drag_x)) $((pane_y + py + drag_y))
sleep 1
"$import" -window "$window" "$shots/points-$mode-dragging.png" || fail "screenshot failed"
"$xdotool" mouseup 1
sleep 1
"$import" -window "$window" "$shots/points-$mode-dragged.png" || fail "screenshot failed"
if [[ $mode == undo ]]; then
  "$xdotool" key --window "$window" ctrl+z
  sleep 1
  "$import" -window "$window" "$shots/points-$mode-undone.png" || fail "screenshot failed"
fi
"$xdotool" key --window "$window" Return
wine_wait_exit "$shots/points-$mode-stuck.png" Return
[[ $(head -c 2 "$work/win/JWC_TEMP.TXT") == hd ]] || fail "OK wrote no curve"

if [[ $mode == undo ]]; then
  "$batch" --kind "$kind" "$work/batch" >/dev/null || fail "kq73-batch failed"
  cmp "$work/win/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" || fail "after Ctrl+Z OK did not write the curve of the points as read"
  echo "PASS ($mode): Ctrl+Z restored the points as read; screenshots $shots/points-$mode-*.png"
  exit 0
fi

# Where the released pixel lies in drawing units: the pane's frame (one scale, y up) from the
# pixels and coordinates of points 1 and 6.
read -r tx ty < <(paste -d' ' "$work/pixels" "$work/points" | awk -v px=$((px + drag_x)) -v py=$((py + drag_y)) '
  NR == 1 { ax = $1; ay = $2; x1 = $3; y1 = $4 } { bx = $1; x2 = $3 } END {
    s = (bx - ax) / (x2 - x1); printf "%.6f %.6f\n", x1 + (px - ax) / s, y1 + (ay - py) / s }')
# The written place nearest to it: an end of the curve's segments (the curve goes through it).
read -r wx wy dist < <(awk -v tx="$tx" -v ty="$ty" 'NF == 4 && $1 ~ /^[-0-9.]/ {
    for (i = 1; i <= 3; i += 2) { d = ($i - tx) ^ 2 + ($(i + 1) - ty) ^ 2
      if (best == "" || d < best) { best = d; x = $i; y = $(i + 1) } } }
  END { print x, y, sqrt(best) }' < <(tr -d '\r' <"$work/win/JWC_TEMP.TXT"))
# Half a pixel of the pane, in drawing units: the points' span over their pixels' span.
half=$(paste -d' ' "$work/pixels" "$work/points" | awk 'NR == 1 { a = $1; x = $3 } { b = $1; y = $3 } END { print 0.5 * (y - x) / (b - a) }')
awk -v d="$dist" -v h="$half" 'BEGIN { exit !(d <= h) }' ||
  fail "the curve passes no nearer than $dist to the dragged place $tx $ty (half a pixel is $half)"

"$batch" --kind "$kind" --move-point "3=$wx,$wy" "$work/batch" >/dev/null || fail "kq73-batch --move-point failed"
# The same lines, every number within 1e-6 drawing units (the file rounds to 15 digits).
paste -d'|' "$work/win/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" | tr -d '\r' | awk -F'|' '
  { n = split($1, a, " "); m = split($2, b, " ")
    if (n != m) { print "line " NR ": " $1 " / " $2; bad = 1; exit }
    for (i = 1; i <= n; ++i) if (a[i] != b[i]) {
      if (a[i] !~ /^-?[0-9.e+-]+$/ || (a[i] - b[i]) ^ 2 > 1e-12) { print "line " NR ": " $1 " / " $2; bad = 1; exit } } }
  END { exit bad }' >"$work/diff" || fail "the dialog and kq73-batch --move-point 3=$wx,$wy differ: $(cat "$work/diff")"
(($(wc -l <"$work/win/JWC_TEMP.TXT") == $(wc -l <"$work/batch/JWC_TEMP.TXT"))) || fail "the two files differ in length"
echo "PASS ($mode): point 3 at $wx $wy (dragged to $tx $ty), as kq73-batch --move-point; screenshots $shots/points-$mode-*.png"
