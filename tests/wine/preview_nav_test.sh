#!/usr/bin/env bash
# Looking around in the preview of the real dialog (kq73.exe under Wine, see wine_common.sh),
# with the 99 points of the winding road and the parametric spline through them. From
# screenshots of the pane's drawing area, with the curve's own colour (pure blue, 0 0 192):
#   1. one wheel notch over the curve near the middle enlarges that part: the curve's pixels
#      around the cursor move away from it by the zoom step (and the pixel under the cursor
#      stays curve); without zooming they would not be where they are;
#   2. a drag moves the zoomed picture with the mouse;
#   3. a double click shows the fitted picture again, as it was at the start;
#   4. hovering over point 50 shows its number and coordinates in a pale yellow box;
#   5. another notch, then Home (the pane has the focus) fits again.
# Then Escape: the exchange file stays as it was. Screenshots: BUILD/wine-shots/navigate-*.png.
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_dialog_args "$@"
convert=$(dirname "$import")/convert

readonly zoom_step=1.25      # kPreviewZoomStep
readonly drag_x=40 drag_y=25  # the drag, in pixels
readonly near=70              # curve pixels this near the cursor are followed

work=$build/wine-run/$mode
shots=$build/wine-shots
rm -rf "$work"
mkdir -p "$work/win" "$work/scratch" "$work/svg" "$shots"
cp "$fixture" "$work/input.txt"
cp "$fixture" "$work/win/JWC_TEMP.TXT"
cp "$fixture" "$work/scratch/JWC_TEMP.TXT"
cp "$exe" "$work/win/kq73.exe"
"$batch" --kind "$kind" "$work/scratch" >/dev/null || fail "kq73-batch --kind $kind failed"
cp "$work/scratch/kq73.dat" "$work/win/kq73.dat"
cp "$work/scratch/kq73.dat" "$work/svg/kq73.dat"
cp "$fixture" "$work/svg/JWC_TEMP.TXT"

wine_start_x "$work"
wine_prefix 96
wine_launch "$work/win"

wine_client_origin
# The drawing area in window pixels.
pane_x=$((border + layout_pane_left)) pane_y=$((caption + layout_pane_top))
crop="${layout_pane_w}x$layout_pane_h+$pane_x+$pane_y"

# The drawing area as it is now (without the mouse over it: no hover box).
shot() {
  "$xdotool" mousemove --window "$window" $((border + 100)) $((caption + 200))
  sleep 1.5
  "$import" -window "$window" "$shots/navigate-$1.png" || fail "screenshot failed"
  "$convert" "$shots/navigate-$1.png" -crop "$crop" +repage "$work/$1.png"
  # The curve's pixels, "x y" a line (3 pixels in from the edges: the frame and focus frame).
  "$convert" "$work/$1.png" txt:- | awk -F'[ ,:]+' '/#0000C0/ && $1 >= 3 && $2 >= 3 && $1 < 349 && $2 < 323 { print $1, $2 }' \
    >"$work/$1.curve"
  [[ -s $work/$1.curve ]] || fail "no curve in the picture $1"
}

# Of the curve pixels of picture A within R pixels of (cx, cy), the share that picture B
# holds, within a pixel, at (cx, cy) + s * (p - (cx, cy)) + (dx, dy); in per cent.
follows() {
  local a=$1 b=$2 cx=$3 cy=$4 s=$5 dx=$6 dy=$7 r=$8
  awk -v cx="$cx" -v cy="$cy" -v s="$s" -v dx="$dx" -v dy="$dy" -v r="$r" '
    NR == FNR { have[$1 " " $2] = 1; next }
    ($1 - cx) ^ 2 + ($2 - cy) ^ 2 <= r * r {
      x = int(cx + s * ($1 - cx) + dx + 0.5); y = int(cy + s * ($2 - cy) + dy + 0.5)
      if (x < 3 || y < 3 || x >= 349 || y >= 323) next
      ++n; hit = 0
      for (i = -1; i <= 1; ++i) for (j = -1; j <= 1; ++j) if (have[(x + i) " " (y + j)]) hit = 1
      found += hit
    }
    END { print (n ? int(100 * found / n) : 0) }' "$work/$b.curve" "$work/$a.curve"
}

shot fitted
# The curve pixel nearest the middle of the drawing area.
read -r cx cy < <(awk '{ d = ($1 - 176) ^ 2 + ($2 - 163) ^ 2; if (best == "" || d < best) { best = d; p = $1 " " $2 } } END { print p }' \
  "$work/fitted.curve")

# 1. One notch of the wheel over it (X button 4).
"$xdotool" mousemove --window "$window" $((pane_x + cx)) $((pane_y + cy)) click 4
shot zoomed
zoomed=$(follows fitted zoomed "$cx" "$cy" "$zoom_step" 0 0 "$near")
unmoved=$(follows fitted zoomed "$cx" "$cy" 1 0 0 "$near")
((zoomed >= 80)) || fail "after a wheel notch at $cx,$cy only $zoomed % of the curve is where the zoom puts it"
((unmoved < zoomed - 20)) || fail "the picture did not enlarge ($unmoved % of the curve stayed put, $zoomed % zoomed)"
under=$(follows fitted zoomed "$cx" "$cy" 1 0 0 1)
((under == 100)) || fail "the curve under the cursor moved"

# 2. A drag, begun below the curve: a drag that begins on an indicated point moves that point
# instead of the picture.
readonly pan_y=280
"$xdotool" mousemove --window "$window" $((pane_x + cx)) $((pane_y + pan_y)) mousedown 1 \
  mousemove --window "$window" $((pane_x + cx + drag_x / 2)) $((pane_y + pan_y + drag_y / 2)) \
  mousemove --window "$window" $((pane_x + cx + drag_x)) $((pane_y + pan_y + drag_y)) mouseup 1
shot dragged
moved=$(follows zoomed dragged "$cx" "$cy" 1 "$drag_x" "$drag_y" "$near")
((moved >= 80)) || fail "after the drag only $moved % of the curve moved with the mouse"

# 3. A double click fits again.
"$xdotool" mousemove --window "$window" $((pane_x + 176)) $((pane_y + 163)) click --repeat 2 --delay 80 1
shot refitted
same=$(follows fitted refitted 176 163 1 0 0 400)
((same >= 98)) || fail "the double click did not restore the fitted picture ($same % of the curve in place)"

# 4. Hover over point 50: the point's place is read from kq73-batch's picture of the same pane.
"$batch" --preview "$work/preview.svg" "$work/svg" >/dev/null || fail "kq73-batch --preview failed"
read -r px py < <(grep -o '<circle cx="[-0-9.]*" cy="[-0-9.]*"' "$work/preview.svg" | sed -n 50p |
  sed 's/.*cx="\([-0-9.]*\)" cy="\([-0-9.]*\)"/\1 \2/' | awk '{ print int($1 + 0.5), int($2 + 0.5) }')
"$xdotool" mousemove --window "$window" $((pane_x + px)) $((pane_y + py))
sleep 1.5
"$import" -window "$window" "$shots/navigate-hover.png" || fail "screenshot failed"
pale=$("$convert" "$shots/navigate-hover.png" -crop "$crop" +repage -fill black +opaque 'rgb(255,255,225)' \
  -fill white -opaque 'rgb(255,255,225)' -format '%[fx:int(mean * w * h)]' info:)
((pale > 300)) || fail "hovering over point 50 at $px,$py showed no box ($pale pale pixels)"

# 5. A notch, then Home.
"$xdotool" mousemove --window "$window" $((pane_x + cx)) $((pane_y + cy)) click 4
sleep 1
"$xdotool" key --window "$window" Home
shot home
same=$(follows fitted home 176 163 1 0 0 400)
((same >= 98)) || fail "Home did not restore the fitted picture ($same % of the curve in place)"

"$xdotool" key --window "$window" Escape
wine_wait_exit "$shots/navigate-stuck.png" Escape
cmp "$work/win/JWC_TEMP.TXT" "$work/input.txt" || fail "the exchange file changed without OK"
echo "PASS ($mode): zoom $zoomed % (unzoomed $unmoved %), drag $moved %, screenshots $shots/navigate-*.png"
