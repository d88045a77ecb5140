#!/usr/bin/env bash
# Runs kq73.exe under Wine in a virtual X server, in a folder holding an exchange file, presses
# a key in the real dialog and checks the files the dialog leaves behind:
#   ok-cp932, ok-utf8   Enter (OK): the rewritten JWC_TEMP.TXT equals what kq73-batch writes
#                       for the same input and curve kind; the settings file is rewritten.
#   cancel              Escape: JWC_TEMP.TXT is unchanged byte for byte; the settings file is
#                       rewritten with the values it was opened with.
#   offscreen           the settings place the dialog off every monitor: it opens on the screen
#                       and the settings record where it really stood.
#   grid-edit           typed into the window (the NURBS selected, Edit1 greyed): Tab to
#                       Edit2 and "12", Tab past 許容差 and 閉じる into the knot grid,
#                       End and Tab on to the weight grid, Right and "2" into cell w1, Enter to
#                       end the cell, Enter for OK: the file equals kq73-batch's with the same
#                       division count and weight.
#   preview             Down selects the next curve kind: the preview pane shows another
#                       picture (the two screenshots differ there); then Escape.
#   preview-off         the settings turn the preview off: the client area is 465 x 427.
#   ok-long-folder      as ok-cp932 in a folder whose Windows path is 246 characters long
#                       (the exchange file's path 259): the save works there, leaves no
#                       temporary file, and removes an earlier version's stale one only.
#   cancel-enter        Tab to the Cancel button, then Enter: the exchange file is unchanged.
#   cancel-enter-mouse  the mouse presses Cancel and is released off it (the button keeps the
#                       focus without being clicked), then Enter: the file is unchanged.
#   titlebar            the settings place the dialog at (-400, -30), its title bar partly off
#                       the screen: it opens at (0, 0), moved just enough, and records that.
#   tolerance           the mouse checks 許容差 and then 円弧で近似: Edit2 greys and the tolerance
#                       box opens (the pixels inside both boxes); Enter for OK: the file holds
#                       the lines of kq73-batch's with --tolerance 1 --arcs, every number equal
#                       to 9 significant digits (the arcs' angles and centres come through the
#                       C library's trigonometry, whose last digit differs between Windows and
#                       Linux, and a nearly straight arc's centre magnifies it; see
#                       same_numbers).
#   layout              kq73.exe --layout-report: at 100, 150 and 200 % every caption fits
#                       its control, no two controls overlap, all lie inside the client area
#                       (465 x 427, or 825 x 427 with the preview pane) and the grids keep room
#                       for both rows above their scroll bar.
# A screenshot of the dialog goes to BUILD/wine-shots/dialog-MODE.png.
# Exit 77 (skipped, with the reason) when a tool, kq73.exe or the ja_JP.UTF-8 locale is
# missing, unless KQ73_WINE_REQUIRED=1, which turns that into a failure (see wine_common.sh).
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_dialog_args "$@"
# ImageMagick's other tools stand beside import.
convert=$(dirname "$import")/convert compare=$(dirname "$import")/compare

work=$build/wine-run/$mode
shots=$build/wine-shots
rm -rf "$work"
# The dialog's folder (kq73.exe, JWC_TEMP.TXT, kq73.dat). For ok-long-folder, one whose Windows
# path (Z: and the folder) is 246 characters long: the exe's path, the exchange file's and
# every temporary file's then still fit the 260 characters of a classic Windows path, with
# the exchange file's 12-character name taking the last room.
win=$work/win
if [[ $mode == ok-long-folder ]]; then
  win=$work/long
  need=$((244 - ${#win}))
  ((need > 20)) || fail "the build folder's path is too long for a 246-character folder"
  for ((i = (need + 100) / 101; i > 0; --i)); do
    len=$((need / i))
    win+=/$(printf "%$((len - 1))s" "" | tr ' ' f)
    need=$((need - len))
  done
fi
mkdir -p "$win" "$work/batch" "$shots"

# The same exchange file for the dialog and for kq73-batch.
case $mode in
  ok-utf8) { printf '\xef\xbb\xbf'; iconv -f CP932 -t UTF-8 "$fixture"; } >"$work/input.txt" ;;
  *) cat "$fixture" >"$work/input.txt" ;;
esac
cp "$work/input.txt" "$win/JWC_TEMP.TXT"
cp "$work/input.txt" "$work/batch/JWC_TEMP.TXT"
cp "$exe" "$win/kq73.exe"

# kq73-batch's OK with the kind writes a settings file that selects it; the dialog opens with it.
mkdir -p "$work/scratch"
cp "$work/input.txt" "$work/scratch/JWC_TEMP.TXT"
"$batch" --kind "$kind" "$work/scratch" >/dev/null || fail "kq73-batch --kind $kind failed"
cp "$work/scratch/kq73.dat" "$work/settings.dat"
cp "$work/settings.dat" "$work/batch/kq73.dat"
[[ $(sed -n 3p "$work/settings.dat" | tr -d '\r') == "$kind" ]] || fail "the settings do not select kind $kind"
# The settings file with line NUMBER replaced by TEXT.
set_setting() {
  awk -v n="$1" -v t="$2" 'NR == n { sub(/^\xef\xbb\xbf/, ""); print (n == 1 ? "\xef\xbb\xbf" : "") t "\r"; next } { print }' \
    "$work/settings.dat" >"$work/settings-new.dat"
  mv "$work/settings-new.dat" "$work/settings.dat"
}
case $mode in
  offscreen) set_setting 1 5000; set_setting 2 4000 ;;  # far beyond the one 1024 x 768 screen
  titlebar) set_setting 1 -400; set_setting 2 -30 ;;
  preview-off) set_setting 6 0 ;;
esac
cp "$work/settings.dat" "$win/kq73.dat"
touch -d '2001-01-01 00:00:00' "$win/kq73.dat"
if [[ $mode == ok-long-folder ]]; then
  # Temporary files of an earlier version's saves: one left alone for two hours (a killed
  # run's, to be removed), one just written (perhaps a running save's, to be kept).
  echo stale >"$win/.JWC_TEMP.TXT.kq73-save"
  touch -d '2 hours ago' "$win/.JWC_TEMP.TXT.kq73-save"
  echo recent >"$win/.kq73.dat.kq73-save"
fi
# What is pressed in the dialog, and the same input for kq73-batch.
case $mode in
  ok-*) keys=(Return) batch_args=() ;;
  tolerance) keys=(Return) batch_args=(--tolerance 1 --arcs) ;;
  grid-edit) keys=(Tab 1 2 Tab Tab Tab End Tab Right 2 Return Return) batch_args=(--n 12 --weight 1=2) ;;
  # From the selected kind (4: Edit1, the point boxes and the grids greyed) Tab goes to Edit2,
  # 許容差, 閉じる, OK, Cancel.
  cancel-enter) keys=(Tab Tab Tab Tab Tab Return) batch_args=() ;;
  cancel-enter-mouse) keys=(Return) batch_args=() ;;
  *) keys=(Escape) batch_args=() ;;
esac
if [[ $mode == ok-* || $mode == grid-edit || $mode == tolerance ]]; then
  "$batch" "${batch_args[@]}" "$work/batch" >/dev/null || fail "kq73-batch failed"
fi

wine_start_x "$work"
wine_prefix 96
if [[ $mode == layout ]]; then
  (cd "$win" && exec "$wine" kq73.exe --layout-report layout.txt) >"$work/wine.log" 2>&1 9>&- ||
    fail "kq73.exe --layout-report failed: $(cat "$work/wine.log")"
  [[ -s $win/layout.txt ]] || fail "no layout report"
  tr -d '\r' <"$win/layout.txt" >"$work/layout.txt"
  # Lines: client DPI PREVIEW W H | control DPI ID X Y W H NEEDW NEEDH CAPTION |
  #        grid DPI ID CLIENTH SCROLLH NEEDROWS | pane DPI X Y W H DRAWW DRAWH
  problems=$(awk -v cw="$layout_client_w" -v cwp="$layout_client_w_preview" -v ch="$layout_client_h" '
    function scaled(v, dpi) { return int(v * dpi / 96 + 0.5) }
    $1 == "client" && $2 == 96 {
      want = $3 ? cwp " " ch : cw " " ch
      if ($4 " " $5 != want) print "client area at 96 dpi, preview " $3 ": " $4 " x " $5 ", not " want
    }
    $1 == "control" {
      dpi = $2; n = ++count[dpi]
      x[dpi, n] = $4; y[dpi, n] = $5; w[dpi, n] = $6; h[dpi, n] = $7; name[dpi, n] = $10 " (" $3 ")"
      if ($8 > $6) print dpi " dpi: " $10 " (" $3 ") needs " $8 " pixels of width, has " $6
      if ($9 > $7) print dpi " dpi: " $10 " (" $3 ") needs " $9 " pixels of height, has " $7
      if ($4 < 0 || $5 < 0 || $4 + $6 > scaled(cw, dpi) || $5 + $7 > scaled(ch, dpi))
        print dpi " dpi: " $10 " (" $3 ") lies outside the client area without the preview"
    }
    $1 == "pane" {
      dpi = $2; n = ++count[dpi]
      x[dpi, n] = $3; y[dpi, n] = $4; w[dpi, n] = $5; h[dpi, n] = $6; name[dpi, n] = "the preview pane"
      if ($3 < scaled(cw, dpi) || $3 + $5 > scaled(cwp, dpi) || $4 + $6 > scaled(386, dpi))
        print dpi " dpi: the preview pane lies outside its panel"
      if ($7 > $5 || $8 > $6) print dpi " dpi: the drawing area is larger than the pane"
    }
    $1 == "grid" && $4 - $5 < $6 {
      print $2 " dpi: grid " $3 " has " $4 - $5 " pixels above its scroll bar, its rows need " $6
    }
    END {
      for (dpi in count) for (i = 1; i <= count[dpi]; ++i) for (j = i + 1; j <= count[dpi]; ++j)
        if (x[dpi, i] < x[dpi, j] + w[dpi, j] && x[dpi, j] < x[dpi, i] + w[dpi, i] &&
            y[dpi, i] < y[dpi, j] + h[dpi, j] && y[dpi, j] < y[dpi, i] + h[dpi, i])
          print dpi " dpi: " name[dpi, i] " overlaps " name[dpi, j]
    }' "$work/layout.txt")
  [[ $(grep -c '^control 96 ' "$work/layout.txt") -ge 27 ]] || fail "the report lacks controls"
  for dpi in 96 144 192; do grep -q "^pane $dpi " "$work/layout.txt" || fail "no layout at $dpi dpi"; done
  [[ -z $problems ]] || fail "$(printf 'captions or places wrong:\n%s' "$problems")"
  echo "PASS ($mode): $work/layout.txt"
  exit 0
fi

wine_launch "$win"
"$import" -window "$window" "$shots/dialog-$mode.png" || fail "screenshot failed"

geometry=$("$xdotool" getwindowgeometry --shell "$window")
x=$(sed -n 's/^X=//p' <<<"$geometry") y=$(sed -n 's/^Y=//p' <<<"$geometry")
wine_client_origin
case $mode in
  offscreen)
    ((x >= 0 && x < 1024 && y >= 0 && y < 768)) || fail "the dialog opened at $x,$y, off the screen"
    ;;
  titlebar)
    ((x == 0 && y == 0)) || fail "the dialog opened at $x,$y, not moved just onto the screen at 0,0"
    ;;
  preview-off)
    # The geometry is the outer window with the frame Wine draws; the client area is what the
    # dialog paints in its green, inside the panels' one-pixel edges. The height is taken in
    # one column (client x 235, between the buttons and the check boxes), away from the icon.
    box=$("$convert" "$shots/dialog-$mode.png" -fill black +opaque 'rgb(192,220,192)' -format '%@' info:)
    gw=${box%%x*} left=$(cut -d+ -f2 <<<"$box")
    gh=$("$convert" "$shots/dialog-$mode.png" -crop "1x10000+$((left + 234))+0" +repage txt:- |
      awk -F'[ ,:]+' '/#C0DCC0/ { if (first == "") first = $2; last = $2 } END { print last - first + 1 }')
    ((gw + 2 == layout_client_w && gh + 2 == layout_client_h)) ||
      fail "the client area without preview is $((gw + 2)) x $((gh + 2)), not $layout_client_w x $layout_client_h"
    ;;
  preview)
    # The pane's drawing area in the window's picture.
    crop="${layout_pane_w}x$layout_pane_h+$((border + layout_pane_left))+$((caption + layout_pane_top))"
    "$convert" "$shots/dialog-$mode.png" -crop "$crop" +repage "$work/pane-before.png"
    "$xdotool" key --window "$window" Down
    sleep 2
    "$import" -window "$window" "$shots/dialog-$mode-next.png" || fail "screenshot failed"
    "$convert" "$shots/dialog-$mode-next.png" -crop "$crop" +repage "$work/pane-after.png"
    changed=$("$compare" -metric AE "$work/pane-before.png" "$work/pane-after.png" null: 2>&1 || true)
    ((${changed%% *} > 50)) || fail "the preview did not change with the curve kind ($changed pixels differ)"
    ;;
  tolerance)
    # The colour inside a box (client X, Y): white while it takes input, the face colour greyed.
    pixel() {
      "$convert" "$1" -crop "1x1+$((border + $2))+$((caption + $3))" +repage -format '%[hex:p{0,0}]' info:
    }
    # Inside Edit2 (400, 132, 57 x 24) and the tolerance box (400, 160, 57 x 24), right of the text.
    [[ $(pixel "$shots/dialog-$mode.png" 450 144) == FFFFFF* ]] || fail "Edit2 is greyed before 許容差 is checked"
    [[ $(pixel "$shots/dialog-$mode.png" 450 172) != FFFFFF* ]] || fail "the tolerance box is open before 許容差 is checked"
    # 許容差 at (290, 164), 円弧で近似 at (318, 190): a click on each mark.
    "$xdotool" mousemove --window "$window" $((border + 298)) $((caption + 172)) click 1
    sleep 1
    "$xdotool" mousemove --window "$window" $((border + 326)) $((caption + 198)) click 1
    sleep 2
    "$import" -window "$window" "$shots/dialog-$mode-checked.png" || fail "screenshot failed"
    [[ $(pixel "$shots/dialog-$mode-checked.png" 450 144) != FFFFFF* ]] || fail "Edit2 is not greyed with 許容差 checked"
    [[ $(pixel "$shots/dialog-$mode-checked.png" 450 172) == FFFFFF* ]] || fail "the tolerance box is greyed with 許容差 checked"
    ;;
  cancel-enter-mouse)
    # Cancel spans client (100, 390) to (230, 425).
    "$xdotool" mousemove --window "$window" $((border + 165)) $((caption + 407)) mousedown 1 \
      mousemove --window "$window" $((border + 165)) $((caption + 300)) mouseup 1
    sleep 1
    ;;
esac

"$xdotool" key --window "$window" --delay 150 "${keys[@]}" 2>/dev/null

wine_wait_exit "$shots/dialog-$mode-stuck.png" "${keys[*]}"

[[ $win/kq73.dat -nt $work/settings.dat ]] || fail "the settings file was not rewritten"
if [[ $mode == ok-long-folder ]]; then
  left=$(cd "$win" && ls -A | LC_ALL=C sort | tr '\n' ' ')
  # OK also records the curve in kq73.history beside the settings.
  [[ $left == ".kq73.dat.kq73-save JWC_TEMP.TXT kq73.dat kq73.exe kq73.history " ]] ||
    fail "the folder holds '$left' after OK: a temporary file stayed, or the wrong one went"
fi
case $mode in
  tolerance)
    same_numbers "$work/batch/JWC_TEMP.TXT" "$win/JWC_TEMP.TXT" ||
      fail "the dialog wrote other lines than kq73-batch (see $work)"
    grep -q '^ci ' "$win/JWC_TEMP.TXT" || fail "no arcs written"
    ;;
  ok-* | grid-edit)
    cmp "$win/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" ||
      fail "the dialog wrote another file than kq73-batch (see $work)"
    ;;
  cancel)
    cmp "$win/JWC_TEMP.TXT" "$work/input.txt" || fail "Cancel changed the exchange file"
    cmp "$win/kq73.dat" "$work/settings.dat" ||
      fail "the settings after Cancel differ from those the dialog opened with"
    ;;
  cancel-enter | cancel-enter-mouse | preview | preview-off)
    cmp "$win/JWC_TEMP.TXT" "$work/input.txt" || fail "the exchange file changed without OK"
    ;;
  titlebar)
    cmp "$win/JWC_TEMP.TXT" "$work/input.txt" || fail "Cancel changed the exchange file"
    left=$(head -1 "$win/kq73.dat" | tr -d '\r\357\273\277')
    top=$(sed -n 2p "$win/kq73.dat" | tr -d '\r')
    [[ $left == 0 && $top == 0 ]] || fail "the settings record $left,$top, not 0,0"
    ;;
  offscreen)
    cmp "$win/JWC_TEMP.TXT" "$work/input.txt" || fail "Cancel changed the exchange file"
    left=$(head -1 "$win/kq73.dat" | tr -d '\r\357\273\277')
    top=$(sed -n 2p "$win/kq73.dat" | tr -d '\r')
    ((left >= 0 && left < 1024 && top >= 0 && top < 768)) ||
      fail "the settings record $left,$top, not where the dialog stood"
    ;;
esac
echo "PASS ($mode): screenshot $shots/dialog-$mode.png"
