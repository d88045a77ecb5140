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
# Exit 77 (skipped) when kq73.exe or the ja_JP.UTF-8 locale is missing, unless
# KQ73_WINE_REQUIRED=1, which turns that into a failure.
set -euo pipefail

usage() { echo "usage: $0 MODE KIND EXE BATCH FIXTURE BUILD WINE WINESERVER XVFB XDOTOOL IMPORT" >&2; exit 2; }
(($# == 11)) || usage
mode=$1 kind=$2 exe=$3 batch=$4 fixture=$5 build=$6
wine=$7 wineserver=$8 xvfb=$9 xdotool=${10} import=${11}

fail() { echo "FAIL ($mode): $*" >&2; exit 1; }
skip() {
  if [[ ${KQ73_WINE_REQUIRED:-0} == 1 ]]; then fail "$*"; fi
  echo "SKIP ($mode): $*"
  exit 77
}
[[ -f $exe ]] || skip "no Windows build at $exe (cmake -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)"
locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' || skip "the ja_JP.UTF-8 locale is not generated"
[[ -x $batch ]] || fail "no kq73-batch at $batch"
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

xvfb_pid=""
cleanup() {
  if [[ -n ${WINEPREFIX:-} && -d ${WINEPREFIX:-} ]]; then "$wineserver" -k 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A virtual X server on a display number it picks itself.
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.2
done
[[ -s $work/display ]] || fail "Xvfb gave no display number"

export DISPLAY=":$(head -1 "$work/display")"
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

# The Wine prefix is made once per build folder; Wine then draws the window's own caption.
if [[ ! -f $WINEPREFIX/.kq73-ready ]]; then
  rm -rf "$WINEPREFIX"
  timeout 240 "$wine" wineboot.exe -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -3 "$work/wineboot.log")"
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 ||
    fail "could not configure the Wine prefix"
  "$wineserver" -w
  touch "$WINEPREFIX/.kq73-ready"
fi

(cd "$work/win" && exec "$wine" kq73.exe) >"$work/wine.log" 2>&1 &
wine_pid=$!

window=""
for _ in $(seq 1 120); do
  window=$("$xdotool" search --onlyvisible --name 'kq73' 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  kill -0 "$wine_pid" 2>/dev/null || fail "kq73.exe ended before its window appeared: $(cat "$work/wine.log")"
  sleep 0.5
done
[[ -n $window ]] || fail "no kq73 window within 60 s"
title=$("$xdotool" getwindowname "$window")
[[ $title == 'kq73－曲線の作図' ]] || fail "window caption is '$title'"
sleep 2  # let the window paint before the picture is taken
"$import" -window "$window" "$shots/dialog-$mode.png" || fail "screenshot failed"

if [[ $mode == offscreen ]]; then
  geometry=$("$xdotool" getwindowgeometry --shell "$window")
  x=$(sed -n 's/^X=//p' <<<"$geometry") y=$(sed -n 's/^Y=//p' <<<"$geometry")
  ((x >= 0 && x < 1024 && y >= 0 && y < 768)) || fail "the dialog opened at $x,$y, off the screen"
fi

"$xdotool" key --window "$window" --delay 150 "${keys[@]}" 2>/dev/null

for _ in $(seq 1 120); do
  kill -0 "$wine_pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$wine_pid" 2>/dev/null; then
  "$import" -window root "$shots/dialog-$mode-stuck.png" || true
  fail "kq73.exe still running 60 s after the keys ${keys[*]}"
fi
wait "$wine_pid" || fail "kq73.exe exited with status $?"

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
