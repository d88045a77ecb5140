#!/usr/bin/env bash
# Runs kq73.exe under Wine in a virtual X server, in a folder holding an exchange file, presses
# a key in the real dialog and checks the files the dialog leaves behind:
#   ok-cp932, ok-utf8   Enter (OK): the rewritten JWC_TEMP.TXT equals what kq73-batch writes
#                       for the same input and curve kind; the settings file is rewritten.
#   cancel              Escape: JWC_TEMP.TXT is unchanged byte for byte; the settings file is
#                       rewritten with the values it was opened with.
#   offscreen           the settings place the dialog off every monitor: it opens on the screen
#                       and the settings record where it really stood.
#   grid-edit           typed into the window: Tab to Edit2 and "12", Tab into the knot grid,
#                       End and Tab on to the weight grid, Right and "2" into cell w1, Enter to
#                       end the cell, Enter for OK: the file equals kq73-batch's with the same
#                       division count and weight.
# A screenshot of the dialog goes to BUILD/wine-shots/dialog-MODE.png.
# Exit 77 (skipped, with the reason) when a tool, kq73.exe or the ja_JP.UTF-8 locale is
# missing, unless KQ73_WINE_REQUIRED=1, which turns that into a failure (see wine_common.sh).
set -euo pipefail

usage() { echo "usage: $0 MODE KIND EXE BATCH FIXTURE BUILD WINE WINESERVER XVFB XDOTOOL IMPORT" >&2; exit 2; }
(($# == 11)) || usage
mode=$1 kind=$2 exe=$3 batch=$4 fixture=$5 build=$6
wine=$7 wineserver=$8 xvfb=$9 xdotool=${10} import=${11}

source "$(dirname "$0")/wine_common.sh"
wine_require "$exe" "$batch"
[[ -f $fixture ]] || fail "no fixture at $fixture"

work=$build/wine-run/$mode
shots=$build/wine-shots
rm -rf "$work"
mkdir -p "$work/win" "$work/batch" "$shots"

# The same exchange file for the dialog and for kq73-batch.
case $mode in
  ok-utf8) { printf '\xef\xbb\xbf'; iconv -f CP932 -t UTF-8 "$fixture"; } >"$work/input.txt" ;;
  *) cat "$fixture" >"$work/input.txt" ;;
esac
cp "$work/input.txt" "$work/win/JWC_TEMP.TXT"
cp "$work/input.txt" "$work/batch/JWC_TEMP.TXT"
cp "$exe" "$work/win/kq73.exe"

# kq73-batch's OK with the kind writes a settings file that selects it; the dialog opens with it.
mkdir -p "$work/scratch"
cp "$work/input.txt" "$work/scratch/JWC_TEMP.TXT"
"$batch" --kind "$kind" "$work/scratch" >/dev/null || fail "kq73-batch --kind $kind failed"
cp "$work/scratch/kq73.dat" "$work/settings.dat"
cp "$work/settings.dat" "$work/batch/kq73.dat"
[[ $(sed -n 3p "$work/settings.dat" | tr -d '\r') == "$kind" ]] || fail "the settings do not select kind $kind"
if [[ $mode == offscreen ]]; then
  # Left and top far beyond the one 1024 x 768 screen, the rest as written.
  { printf '\xef\xbb\xbf5000\r\n4000\r\n'; tail -n +3 "$work/settings.dat"; } >"$work/settings-off.dat"
  mv "$work/settings-off.dat" "$work/settings.dat"
fi
cp "$work/settings.dat" "$work/win/kq73.dat"
touch -d '2001-01-01 00:00:00' "$work/win/kq73.dat"
# What is pressed in the dialog, and the same input for kq73-batch.
case $mode in
  ok-*) keys=(Return) batch_args=() ;;
  grid-edit) keys=(Tab Tab 1 2 Tab End Tab Right 2 Return Return) batch_args=(--n 12 --weight 1=2) ;;
  *) keys=(Escape) batch_args=() ;;
esac
if [[ $mode == ok-* || $mode == grid-edit ]]; then
  "$batch" "${batch_args[@]}" "$work/batch" >/dev/null || fail "kq73-batch failed"
fi

wine_start_x "$work"
wine_prefix 96
wine_launch "$work/win"
"$import" -window "$window" "$shots/dialog-$mode.png" || fail "screenshot failed"

if [[ $mode == offscreen ]]; then
  geometry=$("$xdotool" getwindowgeometry --shell "$window")
  x=$(sed -n 's/^X=//p' <<<"$geometry") y=$(sed -n 's/^Y=//p' <<<"$geometry")
  ((x >= 0 && x < 1024 && y >= 0 && y < 768)) || fail "the dialog opened at $x,$y, off the screen"
fi

"$xdotool" key --window "$window" --delay 150 "${keys[@]}" 2>/dev/null

wine_wait_exit "$shots/dialog-$mode-stuck.png" "${keys[*]}"

[[ $work/win/kq73.dat -nt $work/settings.dat ]] || fail "the settings file was not rewritten"
case $mode in
  ok-* | grid-edit)
    cmp "$work/win/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" ||
      fail "the dialog wrote another file than kq73-batch (see $work)"
    ;;
  cancel)
    cmp "$work/win/JWC_TEMP.TXT" "$work/input.txt" || fail "Cancel changed the exchange file"
    cmp "$work/win/kq73.dat" "$work/settings.dat" ||
      fail "the settings after Cancel differ from those the dialog opened with"
    ;;
  offscreen)
    cmp "$work/win/JWC_TEMP.TXT" "$work/input.txt" || fail "Cancel changed the exchange file"
    left=$(head -1 "$work/win/kq73.dat" | tr -d '\r\357\273\277')
    top=$(sed -n 2p "$work/win/kq73.dat" | tr -d '\r')
    ((left >= 0 && left < 1024 && top >= 0 && top < 768)) ||
      fail "the settings record $left,$top, not where the dialog stood"
    ;;
esac
echo "PASS ($mode): screenshot $shots/dialog-$mode.png"
