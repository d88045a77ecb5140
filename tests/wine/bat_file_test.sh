#!/usr/bin/env bash
# Checks a built kq73.bat as Jw_cad and cmd.exe read it (docs/jwcad-bat.md says why each line
# is there):
#   - code page 932 without a byte-order mark, every line ending in CR LF;
#   - the first line is the memo Jw_cad shows in its file chooser, not a directive;
#   - the directives, in this order: #jww #cd #h0 #zw, point 1 and point 2 with a rubber line
#     (#1-, #2-), the continuous run up to point 99 (#99#), #e; each within the first 10 bytes
#     of its line, where Jw_cad looks for it;
#   - the two points carry prompts; the second one says how to close a figure;
#   - after #e the one command that starts kq73.exe.
#   bat_file_test.sh KQ73_BAT
set -euo pipefail
(($# == 1)) || { echo "usage: $0 KQ73_BAT" >&2; exit 2; }
bat=$1
source "$(dirname "$0")/bat_lines.sh"
bat_read "$bat" kq73.bat

expected=("#jww" "#cd" "#h0" "#zw" "#1-" "#2-" "#99#" "#e")
bat_directives
[[ ${directives[*]} == "${expected[*]}" ]] ||
  fail "the directives are '${directives[*]}', not '${expected[*]}'"

for k in 4 5; do
  [[ -n ${prompts[k]// /} ]] || fail "${directives[k]} shows no prompt"
done
[[ ${prompts[4]} == *１点目* ]] || fail "the prompt of point 1 does not name it: '${prompts[4]}'"
[[ ${prompts[5]} == *閉じた図形*「閉じる」* ]] || fail "the prompt of the next points does not say how to close a figure: '${prompts[5]}'"
[[ -z ${prompts[6]// /} ]] || fail "#99# carries text of its own: the run shows the prompt of point 2"

if ((${#after_e[@]} != 1)) || [[ ${after_e[0]} != kq73.exe ]]; then
  fail "after #e come '${after_e[*]}', not the one line kq73.exe"
fi
echo "PASS: $bat asks for point 1, then a run up to point 99 with rubber lines"
