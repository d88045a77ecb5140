#!/usr/bin/env bash
# Runs kq73 the way Jw_cad does, from a fresh install: unpacks kq73.zip into an empty folder,
# puts a JWC_TEMP.TXT with twelve points indicated through kq73.bat's run (hp1- … hp12-) into
# the unpacked kq73 folder, where kq73.bat's #cd makes Jw_cad write it, and starts
# `cmd /c kq73.bat` there under Wine. There is no kq73.dat yet, so the dialog opens with the
# defaults.
#   ok       Down (the next kind: the cardinal spline) and Enter (OK): JWC_TEMP.TXT equals
#            what kq73-batch --kind 1 writes for the same folder, and the curve passes through
#            all twelve points.
#   cancel   Escape: JWC_TEMP.TXT is unchanged byte for byte.
# The zip must hold exactly kq73/ with kq73.exe, kq73.bat, kq73sel.bat, readme.txt and
# LICENSE.txt. A
# screenshot of the dialog goes to BUILD/wine-shots/bat-MODE.png. Skips like the other Wine
# tests (wine_common.sh).
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_bat_args bat "$@"
(cd "$work/unpacked" && "$cmake" -E tar xf "$zip") || fail "could not unpack $zip"
# The folder kq73 with the programs and texts, and the guide's pictures in kq73/guide (which
# .ci/wine.sh checks against readme.txt).
listing=$(cd "$work/unpacked" && find . -mindepth 1 | sed 's|^\./||' | grep -v '^kq73/guide/' | LC_ALL=C sort | tr '\n' ' ')
[[ $listing == "kq73 kq73/LICENSE.txt kq73/guide kq73/kq73.bat kq73/kq73.exe kq73/kq73sel.bat kq73/readme.txt " ]] ||
  fail "the zip holds '$listing', not the folder kq73 with kq73.exe, kq73.bat, kq73sel.bat, readme.txt, LICENSE.txt and guide"
folder=$work/unpacked/kq73
cmp -s "$folder/kq73.exe" "$exe" || fail "the zip's kq73.exe is not $exe"

cp "$fixture" "$work/input.txt"
cp "$fixture" "$folder/JWC_TEMP.TXT"
cp "$fixture" "$work/batch/JWC_TEMP.TXT"
if [[ $mode == bat-ok ]]; then
  "$batch" --kind 1 "$work/batch" >/dev/null || fail "kq73-batch failed"
  keys=(Down Return)
else
  keys=(Escape)
fi

wine_start_x "$work"
wine_prefix 96
wine_launch "$folder" cmd /c kq73.bat
"$import" -window "$window" "$shots/$mode.png" || fail "screenshot failed"
"$xdotool" key --window "$window" --delay 150 "${keys[@]}" 2>/dev/null
wine_wait_exit "$shots/$mode-stuck.png" "${keys[*]}"

[[ -f $folder/kq73.dat ]] || fail "the dialog wrote no kq73.dat beside kq73.exe"
case $mode in
  bat-ok)
    cmp "$folder/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" ||
      fail "the dialog started by kq73.bat wrote another file than kq73-batch (see $work)"
    # Every indicated point is an end of a written line or arc: the curve passes through it.
    missing=$(awk '
      function near(a, b) { return (a > b ? a - b : b - a) < 1e-6 }
      { sub(/\r$/, "") }
      FNR == NR && /^hp[0-9]+-? / { n++; name[n] = $1; wx[n] = $2; wy[n] = $3; next }
      FNR == NR { next }
      NF == 4 && $1 ~ /^-?[0-9.]/ { ends++; ex[ends] = $1; ey[ends] = $2; ends++; ex[ends] = $3; ey[ends] = $4 }
      END {
        for (i = 1; i <= n; ++i) {
          hit = 0
          for (j = 1; j <= ends && !hit; ++j) hit = near(wx[i], ex[j]) && near(wy[i], ey[j])
          if (!hit) print name[i]
        }
        if (n != 12) print "(the input holds " n " points, not 12)"
      }' "$work/input.txt" "$folder/JWC_TEMP.TXT")
    [[ -z $missing ]] || fail "the curve misses the points: $(tr '\n' ' ' <<<"$missing")"
    ;;
  bat-cancel)
    cmp "$folder/JWC_TEMP.TXT" "$work/input.txt" || fail "Escape changed the exchange file"
    ;;
esac
echo "PASS ($mode): screenshot $shots/$mode.png"
