# Reading a built .bat as Jw_cad and cmd.exe read it, for the checks of each bat (sourced):
#   bat_read FILE NAME  checks code page 932 without a byte-order mark and CR LF on every line,
#                       then sets `lines` (the lines as UTF-8 text) and checks that the first
#                       one is the memo naming kq73, not a directive;
#   bat_directives      splits the lines after the memo into `directives` and `prompts` (each
#                       directive within the first 10 bytes of its line, where Jw_cad looks
#                       for it) up to #e, and `after_e`, the lines after it that are not empty.
# fail MESSAGE names the bat and exits 1.
fail() { echo "FAIL ($bat_name): $*" >&2; exit 1; }

bat_read() {
  local bat=$1 text bare crlf first
  bat_name=$2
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
}

bat_directives() {
  local i line directive prompt bytes seen_e=0
  directives=() prompts=() after_e=()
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
  ((seen_e)) || fail "has no #e"
}
