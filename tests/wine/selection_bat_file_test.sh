#!/usr/bin/env bash
# Checks a built kq73sel.bat, the entry that hands kq73 a range selection instead of points
# (docs/jwcad-bat.md says why each line is there):
#   - code page 932 without a byte-order mark, CR LF, the memo first (as for kq73.bat);
#   - the directives, in this order: #jww #cd #h1 #hc #ht10 #zw #e, each within the first 10
#     bytes of its line; #hc right after #h1 (its prompt belongs to the selection) and carrying
#     the prompt, which says what to select;
#   - no indicated point (#0..#99, #hp): kq73 tells a selection by its entities and the absence
#     of indicated points;
#   - after #e the one command that starts kq73.exe.
#   selection_bat_file_test.sh KQ73SEL_BAT
set -euo pipefail
(($# == 1)) || { echo "usage: $0 KQ73SEL_BAT" >&2; exit 2; }
source "$(dirname "$0")/bat_lines.sh"
bat_read "$1" kq73sel.bat
[[ ${lines[0]} == *範囲選択* && ${lines[0]} == *曲線* ]] || fail "the memo does not say it makes curves of a range selection: '${lines[0]}'"

expected=("#jww" "#cd" "#h1" "#hc" "#ht10" "#zw" "#e")
bat_directives
[[ ${directives[*]} == "${expected[*]}" ]] ||
  fail "the directives are '${directives[*]}', not '${expected[*]}'"
for k in "${!directives[@]}"; do
  [[ ${directives[k]} == "#hc" ]] && continue
  [[ -z ${prompts[k]// /} ]] || fail "${directives[k]} carries text: '${prompts[k]}'"
done
[[ ${prompts[3]} == *範囲選択* && ${prompts[3]} == *線* ]] ||
  fail "the prompt of #hc does not say what to select: '${prompts[3]}'"
if ((${#after_e[@]} != 1)) || [[ ${after_e[0]} != kq73.exe ]]; then
  fail "after #e come '${after_e[*]}', not the one line kq73.exe"
fi
echo "PASS: $1 asks for a range selection of the lines and arcs to make a curve of"
