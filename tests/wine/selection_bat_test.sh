#!/usr/bin/env bash
# Runs kq73sel.bat the way Jw_cad does after a range selection: unpacks kq73.zip into an empty
# folder, puts a JWC_TEMP.TXT in the shape Jw_cad writes for a selection (the header, the
# current attributes, "#", a chain of four lines in shuffled order and direction, an arc that
# continues it, a circle and a text) into the unpacked kq73 folder and starts
# `cmd /c kq73sel.bat` there under Wine.
#   ok       Down (the cardinal spline) and Enter (OK): the file begins with "hd", equals what
#            kq73-batch --kind 1 writes for the same folder (numbers to their last digits), holds a curve (segments that are
#            none of the selected lines) through every vertex of the chain, and the circle and
#            the text come back with their attribute lines.
#   cancel   Escape: JWC_TEMP.TXT is unchanged byte for byte (Jw_cad changes nothing).
# A screenshot goes to BUILD/wine-shots/selbat-MODE.png. Skips like the other Wine tests.
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_bat_args selbat "$@"
(cd "$work/unpacked" && "$cmake" -E tar xf "$zip") || fail "could not unpack $zip"
folder=$work/unpacked/kq73
[[ -f $folder/kq73sel.bat ]] || fail "the zip holds no kq73/kq73sel.bat"
cmp -s "$folder/kq73.exe" "$exe" || fail "the zip's kq73.exe is not $exe"

cp "$fixture" "$work/input.txt"
cp "$fixture" "$folder/JWC_TEMP.TXT"
cp "$fixture" "$work/batch/JWC_TEMP.TXT"
if [[ $mode == selbat-ok ]]; then
  "$batch" --kind 1 "$work/batch" >/dev/null 2>&1 || fail "kq73-batch failed"
  keys=(Down Return)
else
  keys=(Escape)
fi

wine_start_x "$work"
wine_prefix 96
wine_launch "$folder" cmd /c kq73sel.bat
"$import" -window "$window" "$shots/$mode.png" || fail "screenshot failed"
"$xdotool" key --window "$window" --delay 150 "${keys[@]}" 2>/dev/null
wine_wait_exit "$shots/$mode-stuck.png" "${keys[*]}"

case $mode in
  selbat-ok)
    out=$work/output.txt
    iconv -f CP932 -t UTF-8 "$folder/JWC_TEMP.TXT" | tr -d '\r' >"$out" || fail "the answer is not code page 932"
    [[ $(head -n 1 "$out") == hd ]] || fail "the answer does not begin with hd: $(head -n 1 "$out")"
    # The arc's points come through the C library's trigonometry (see same_numbers).
    same_numbers "$work/batch/JWC_TEMP.TXT" "$folder/JWC_TEMP.TXT" ||
      fail "the dialog started by kq73sel.bat wrote another file than kq73-batch (see $work)"
    # The circle after its colour line, the text after its text type, each once.
    awk '/^lc/ { col = $1 } /^cn[0-9]/ { type = $1 }
         $0 == "ci 0 -3000 500" { circles++; if (col != "lc3") bad = bad " circle-colour:" col }
         $0 == "ch -1000 -2000 1 0 \"曲線の例" { texts++; if (type != "cn2") bad = bad " text-type:" type }
         END { if (circles != 1 || texts != 1 || bad != "") { print circles + 0, texts + 0, bad; exit 1 } }' "$out" ||
      fail "the circle and the text did not come back once each as they were"
    # A curve: segments that are none of the selected lines, through every vertex of the chain.
    problems=$(iconv -f CP932 -t UTF-8 "$work/input.txt" | tr -d '\r' | awk '
      function near(a, b) { return (a > b ? a - b : b - a) < 1e-6 }
      FNR == NR && NF == 4 && $1 ~ /^-?[0-9.]/ { sel[$1 " " $2 " " $3 " " $4] = 1; sel[$3 " " $4 " " $1 " " $2] = 1
                                               n++; vx[n] = $1; vy[n] = $2; n++; vx[n] = $3; vy[n] = $4; next }
      FNR == NR { next }
      NF == 4 && $1 ~ /^-?[0-9.]/ { if (!(($1 " " $2 " " $3 " " $4) in sel)) fresh++
                                    ends++; ex[ends] = $1; ey[ends] = $2; ends++; ex[ends] = $3; ey[ends] = $4 }
      END {
        if (fresh == 0) print "no segment of a new curve"
        for (i = 1; i <= n; ++i) {
          hit = 0
          for (j = 1; j <= ends && !hit; ++j) hit = near(vx[i], ex[j]) && near(vy[i], ey[j])
          if (!hit) print "vertex " vx[i] "," vy[i] " missed"
        }
      }' - "$out")
    [[ -z $problems ]] || fail "$(tr '\n' ';' <<<"$problems")"
    ;;
  selbat-cancel)
    cmp "$folder/JWC_TEMP.TXT" "$work/input.txt" || fail "Escape changed the exchange file"
    ;;
esac
echo "PASS ($mode): screenshot $shots/$mode.png"
