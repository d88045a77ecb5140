#!/usr/bin/env bash
# The keyboard in the real dialog (kq73.exe under Wine, see wine_common.sh): keys go to the
# window, then the files the dialog leaves behind are compared with what kq73-batch writes for
# the same input. The focus starts on the selected curve kind; Tab then reaches Edit1, Edit2,
# the check box 許容差 (its box and 円弧で近似 while it is checked), 閉じる, the point's X and Y
# (while a point is picked), the knot grid, the weight grid, OK, Cancel and the check boxes
# プレビュー and 曲線属性 in that order, leaving out the greyed controls: Edit1 is greyed for
# every kind but 1, the grids for every kind but 13, and 許容差 is off and no point picked, so
# for kind 13 (the grid cases) Tab goes Edit2, 許容差, 閉じる, knot grid, weight grid.
#   tab-next      Tab from the knot grid reaches the weight grid in one press: "2" there
#                 opens the editor of w0, Enter commits it, the dialog stays open, Enter = OK.
#   tab-ok        Tab from the knot grid reaches OK in two presses: Space presses it.
#   shift-tab     Shift+Tab leaves the weight grid (from its last column) for the knot grid
#                 and the knot grid for 閉じる in one press each, two more reach Edit2:
#                 "12" there, Enter = OK.
#   enter-commit  End, Home, Right move to w1; F2 opens its editor; "2" and Enter commit it;
#                 the dialog stays open; Enter = OK writes w1 = 2.
#   escape-edit   Right and "9" open the editor of w1; Escape drops the edit only: the dialog
#                 stays open, and Enter = OK writes the weights as they were.
#   fullwidth-a   the full-width characters "０．２５" typed into Edit1 make OK use a = 0.25
#                 (the settings file records it as kq73-batch's does).
#   rows-100, rows-150, rows-200
#                 the dialog at 100, 150 and 200 % scale (the Wine prefix's dots per inch):
#                 in the screenshot of each grid (placed from app/win32/layout.hpp) the grid
#                 line below row 1 shows above the scroll bar, so no part of row 1 is hidden;
#                 then a weight typed into w1 as in enter-commit.
# Screenshots: BUILD/wine-shots/keyboard-MODE.png (as opened) and keyboard-MODE-open.png
# (after the keys that must leave the dialog open).
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_dialog_args "$@"

# Per mode: the keys up to the point where the dialog must still be open (empty: none), the
# keys or text after it, what kq73-batch is given for the same input, the scale and screen.
# From the NURBS option (kind 13, Edit1 greyed): Edit2, 許容差, 閉じる, the knot grid, the
# weight grid.
to_knot=(Tab Tab Tab Tab)
to_weight=(Tab Tab Tab Tab Tab)
first=() open_keys=() typed="" last=() batch_args=() dpi=96 screen=1024x768
case $mode in
  tab-next) open_keys=("${to_knot[@]}" Tab 2 Return) last=(Return) batch_args=(--weight "0=2") ;;
  tab-ok) last=("${to_knot[@]}" Tab Tab space) ;;
  shift-tab) last=("${to_weight[@]}" End shift+Tab End shift+Tab shift+Tab shift+Tab 1 2 Return) batch_args=(--n 12) ;;
  enter-commit) open_keys=("${to_weight[@]}" End Home Right F2 2 Return) last=(Return) batch_args=(--weight "1=2") ;;
  escape-edit) open_keys=("${to_weight[@]}" Right 9 Escape) last=(Return) ;;
  fullwidth-a) first=(Tab) typed="０．２５" last=(Return) batch_args=(--a 0.25) ;;
  rows-100 | rows-150 | rows-200)
    dpi=$((96 * ${mode#rows-} / 100))
    # A screen that holds the whole window with its preview pane (1238 and 1650 pixels of
    # client width at 150 and 200 %), so that the screenshot shows all of it.
    [[ $mode == rows-150 ]] && screen=1600x1200
    [[ $mode == rows-200 ]] && screen=1920x1200
    open_keys=("${to_weight[@]}" Right F2 2 Return) last=(Return) batch_args=(--weight "1=2")
    ;;
  *) fail "unknown mode" ;;
esac
# The Tab sequences above count the stops of kind 13, where the grids take input.
[[ $mode == fullwidth-a || $kind == 13 ]] || fail "the keys of $mode are made for kind 13, not $kind"

work=$build/wine-run/keyboard-$mode
shots=$build/wine-shots
rm -rf "$work"
mkdir -p "$work/win" "$work/batch" "$work/plain" "$shots"
cp "$fixture" "$work/input.txt"
for dir in win batch plain; do cp "$fixture" "$work/$dir/JWC_TEMP.TXT"; done
cp "$exe" "$work/win/kq73.exe"

# Settings that select the kind: written by kq73-batch's OK on a scratch copy.
mkdir -p "$work/scratch"
cp "$fixture" "$work/scratch/JWC_TEMP.TXT"
"$batch" --kind "$kind" "$work/scratch" >/dev/null || fail "kq73-batch --kind $kind failed"
for dir in win batch plain; do cp "$work/scratch/kq73.dat" "$work/$dir/kq73.dat"; done
cp "$work/scratch/kq73.dat" "$work/settings.dat"
touch -d '2001-01-01 00:00:00' "$work/win/kq73.dat"

# The reference, and plain OK: a typed value that changed nothing would prove nothing.
"$batch" "${batch_args[@]}" "$work/batch" >/dev/null || fail "kq73-batch ${batch_args[*]} failed"
"$batch" "$work/plain" >/dev/null || fail "kq73-batch failed"
if ((${#batch_args[@]})) && cmp -s "$work/batch/JWC_TEMP.TXT" "$work/plain/JWC_TEMP.TXT"; then
  fail "kq73-batch ${batch_args[*]} writes what plain OK writes: the case shows nothing"
fi

# The grid lines of the text grid: rows of this colour across most of a grid's width.
grid_line_colour='#C0C0C0'
convert=$(dirname "$import")/convert  # ImageMagick's, beside its import
scale() { echo $((($1 * dpi + 48) / 96)); }  # as Windows' MulDiv(pixels, dpi, 96)
max_border=16  # the widest frame Wine draws beside the client area, in pixels

# Checks in the screenshot that both grid lines of a grid show: the one below the header and
# the one below row 1, which the horizontal scroll bar would hide first.
check_rows_visible() {
  local shot=$1 id=$2 width height client_w client_h pane_w pane frame border top x y w h lines
  read -r width height < <("$convert" "$shot" -format '%w %h\n' info:)
  client_w=$layout_client_w client_h=$layout_client_h pane_w=$((layout_client_w_preview - layout_client_w))
  read -r x y w h < <(sed -n "s/.*{$id, Kind::Grid, L\"\", *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\),.*/\1 \2 \3 \4/p" "$layout_hpp")
  [[ -n ${h:-} ]] || fail "could not read the place of $id from $layout_hpp"
  # The picture holds the whole window: the frame Wine draws around the client area, which is
  # as wide as the controls, plus the preview pane while that is on (the settings decide).
  border=""
  for pane in "$pane_w" 0; do
    frame=$((width - $(scale $((client_w + pane)))))
    if ((frame >= 0 && frame <= 2 * max_border)); then border=$((frame / 2)); break; fi
  done
  [[ -n $border ]] || fail "a window $width pixels wide has no client area of the layout's width at $dpi dpi (see $shot)"
  top=$((height - $(scale "$client_h") - border))
  x=$((border + $(scale "$x") + 2)) y=$((top + $(scale "$y") + 2))  # inside the grid's sunken edge
  w=$(($(scale "$w") - 4)) h=$(($(scale "$h") - 4))
  lines=$("$convert" "$shot" -crop "${w}x${h}+${x}+${y}" +repage txt:- |
    awk -v colour="$grid_line_colour" -v w="$w" -F'[,: ]+' \
      'NR > 1 && index($0, colour) { n[$2]++ } END { c = 0; for (r in n) if (n[r] >= 0.6 * w) c++; print c }')
  ((lines >= 2)) || fail "$id at $dpi dpi: $lines of its 2 grid lines show: the scroll bar covers row 1 (see $shot)"
}

wine_start_x "$work" "$screen"
wine_prefix "$dpi"
wine_launch "$work/win"
"$import" -window "$window" "$shots/keyboard-$mode.png" || fail "screenshot failed"
if [[ $mode == rows-* ]]; then
  # The screenshot is cut at the screen's edge: it must show the whole window.
  window_size=$("$xdotool" getwindowgeometry "$window" | sed -n 's/^ *Geometry: \([0-9]*x[0-9]*\)$/\1/p')
  shot_size=$("$convert" "$shots/keyboard-$mode.png" -format '%wx%h' info:)
  [[ -n $window_size && $window_size == "$shot_size" ]] ||
    fail "the window (${window_size:-of unknown size}) does not fit the screen $screen: the screenshot shows $shot_size"
  for id in IDC_SG1 IDC_SG2; do check_rows_visible "$shots/keyboard-$mode.png" "$id"; done
fi

send_keys() { (($#)) && "$xdotool" key --window "$window" --delay 150 "$@" 2>/dev/null; return 0; }

send_keys "${first[@]}"
if [[ -n $typed ]]; then
  # Sent as the characters themselves (xdotool maps each to a key for the moment).
  "$xdotool" type --window "$window" --delay 150 "$typed" 2>/dev/null
fi
if ((${#open_keys[@]})); then
  send_keys "${open_keys[@]}"
  sleep 1
  wine_running || fail "the dialog closed after the keys ${open_keys[*]}"
  "$import" -window "$window" "$shots/keyboard-$mode-open.png" || fail "screenshot failed"
fi
send_keys "${last[@]}"
wine_wait_exit "$shots/keyboard-$mode-stuck.png" "${first[*]} $typed ${open_keys[*]} ${last[*]}"

[[ $work/win/kq73.dat -nt $work/settings.dat ]] || fail "the settings file was not rewritten"
cmp "$work/win/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" ||
  fail "the dialog wrote another file than kq73-batch ${batch_args[*]} (see $work)"
# Kind, a and divisions as kq73-batch stored them (lines 1 and 2 are the window's place).
diff <(sed -n '3,5p' "$work/win/kq73.dat" | tr -d '\r') <(sed -n '3,5p' "$work/batch/kq73.dat" | tr -d '\r') >&2 ||
  fail "the dialog stored other values than kq73-batch ${batch_args[*]}"
echo "PASS ($mode): screenshots $shots/keyboard-$mode*.png"
