#!/usr/bin/env bash
# The dialog never makes the user wait (kq73.exe under Wine, see wine_common.sh): with the 99
# points of the winding road and the kind given, 0.00001 is typed into 許容差 one key at a
# time, each a finer tolerance whose preview takes longer. After every key the tolerance box
# must show it while the preview is computed beside the window's thread (the box's pixels read
# straight from the X server by answer_probe.py). The test fails when a key waits longer than
# a second (a window that computed the preview itself waits seconds at these tolerances); the
# goal of 100 ms is measured and printed, not asserted, since a loaded machine's scheduling
# decides it, not the program (bench_dialog measures the window thread's own time). Then Enter (OK) at once, while the last preview
# is still being computed: the file holds the very bytes kq73-batch writes with
# --tolerance 0.00001. Screenshots: BUILD/wine-shots/worker-*.png (worker-computing.png: the
# pane dimmed with 計算中…).
set -euo pipefail

source "$(dirname "$0")/wine_common.sh"
wine_dialog_args "$@"

readonly limit_ms=1000 goal_ms=100
readonly typed=(0 period 0 0 0 0 1)

work=$build/wine-run/worker-$mode
shots=$build/wine-shots
rm -rf "$work"
mkdir -p "$work/win" "$work/batch" "$work/scratch" "$shots"
cp "$fixture" "$work/win/JWC_TEMP.TXT"
cp "$fixture" "$work/batch/JWC_TEMP.TXT"
cp "$fixture" "$work/scratch/JWC_TEMP.TXT"
cp "$exe" "$work/win/kq73.exe"
# The dialog opens with the kind and 許容差 checked, its box holding 1, as a run before left them.
"$batch" --kind "$kind" --tolerance 1 "$work/scratch" >/dev/null || fail "kq73-batch --tolerance 1 failed"
cp "$work/scratch/kq73.dat" "$work/win/kq73.dat"
cp "$work/scratch/kq73.dat" "$work/batch/kq73.dat"
"$batch" --tolerance 0.00001 "$work/batch" >/dev/null || fail "kq73-batch --tolerance 0.00001 failed"

wine_start_x "$work"
wine_prefix 96
wine_launch "$work/win"
wine_client_origin

# The tolerance box (400, 160; 57 x 24 at 96 dpi) in screen pixels: the window stands at the
# screen's origin or wherever the settings put it, so its place is asked for.
eval "$("$xdotool" getwindowgeometry --shell "$window")"

# Into the box, and its text away.
"$xdotool" mousemove --window "$window" $((border + 440)) $((caption + 172)) click 1
"$xdotool" key --window "$window" End BackSpace BackSpace BackSpace
sleep 2

# Each key pressed into the focused box, and the box's pixels read from the X server until
# they show it (answer_probe.py; screenshots through ImageMagick take too long to tell).
command -v python3 >/dev/null || fail "python3 is needed to time the keys"
probe=$(dirname "$0")/answer_probe.py
if ! python3 "$probe" $((X + border + 400)) $((Y + caption + 160)) 57 24 "$limit_ms" "${typed[@]}" \
  >"$work/answers.txt" 2>&1; then
  "$import" -window "$window" "$shots/worker-$mode-slow.png" || true
  fail "a key was answered after more than $limit_ms ms: $(tr '\n' ' ' <"$work/answers.txt")"
fi
worst=$(awk '{ if ($2 > w) w = $2 } END { print w + 0 }' "$work/answers.txt")
echo "keys and the milliseconds until the box showed them: $(tr '\n' ' ' <"$work/answers.txt")"
"$import" -window "$window" "$shots/worker-$mode-computing.png" || fail "screenshot failed"

# OK at once: the curve of 0.00001, whatever the preview has come to.
"$xdotool" key --window "$window" Return
wine_wait_exit "$shots/worker-$mode-stuck.png" Return
cmp "$work/win/JWC_TEMP.TXT" "$work/batch/JWC_TEMP.TXT" ||
  fail "the dialog wrote another file than kq73-batch --tolerance 0.00001 (see $work)"
verdict="within the goal of $goal_ms ms"
awk -v g="$goal_ms" '$2 > g { exit 1 }' "$work/answers.txt" || verdict="ABOVE the goal of $goal_ms ms on this machine"
echo "PASS ($mode): every key answered within $worst ms ($verdict); screenshot $shots/worker-$mode-computing.png"
