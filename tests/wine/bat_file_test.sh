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
fail() { echo "FAIL (kq73.bat): $*" >&2; exit 1; }
[[ -f $bat ]] || fail "no file at $bat"

[[ $(head -c 3 "$bat" | od -An -tx1 | tr -d ' ') != efbbbf ]] || fail "starts with a UTF-8 byte-order mark"
text=$(iconv -f CP932 -t UTF-8 "$bat") || fail "is not code page 932"
[[ $(tail -c 2 "$bat" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "the last line does not end in CR LF"
bare=$(tr -d '\n' <"$bat" | wc -c) crlf=$(grep -c $'\r$' "$bat" || true)
(($(wc -l <"$bat") == crlf)) || fail "$(($(wc -l <"$bat") - crlf)) lines end in LF without CR"
((bare - crlf == $(tr -d '\r\n' <"$bat" | wc -c))) || fail "holds a CR that ends no line"
mapfile -t lines < <(tr -d '\r' <<<"$text")

first=${lines[0]}
[[ $first =~ ^@?REM\ [^#] && $first == *kq73* ]] || fail "the first line is not the memo naming kq73: '$first'"

# The directives up to #e, and what follows each.
expected=("#jww" "#cd" "#h0" "#zw" "#1-" "#2-" "#99#" "#e")
directives=() prompts=() after_e=()
seen_e=0
for ((i = 1; i < ${#lines[@]}; ++i)); do
  line=${lines[i]}
  if ((seen_e)); then
    [[ -n ${line// /} ]] && after_e+=("$line")
    continue
  fi
  [[ $line =~ ^@?REM\ (#[0-9a-z]*[-#]?)(.*)$ ]] || fail "line $((i + 1)) before #e is no directive: '$line'"
  directive=${BASH_REMATCH[1]} prompt=${BASH_REMATCH[2]# }
  bytes=$(printf '%s' "${line%%#*}" | wc -c)
  ((bytes < 10)) || fail "line $((i + 1)): '$directive' starts after byte 10, where Jw_cad no longer looks"
  directives+=("$directive")
  prompts+=("$prompt")
  [[ $directive == "#e" ]] && seen_e=1
done
[[ ${directives[*]} == "${expected[*]}" ]] ||
  fail "the directives are '${directives[*]}', not '${expected[*]}'"

for k in 4 5; do
  [[ -n ${prompts[k]// /} ]] || fail "${directives[k]} shows no prompt"
done
[[ ${prompts[4]} == *１点目* ]] || fail "the prompt of point 1 does not name it: '${prompts[4]}'"
[[ ${prompts[5]} == *閉じ*１点目* ]] || fail "the prompt of the next points does not say how to close a figure: '${prompts[5]}'"
[[ -z ${prompts[6]// /} ]] || fail "#99# carries text of its own: the run shows the prompt of point 2"

if ((${#after_e[@]} != 1)) || [[ ${after_e[0]} != kq73.exe ]]; then
  fail "after #e come '${after_e[*]}', not the one line kq73.exe"
fi
echo "PASS: $bat asks for point 1, then a run up to point 99 with rubber lines"
