#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets with clang 14 (address and undefined-behaviour
# sanitizers) and runs each for a bounded time with the keyword dictionary and seeds made
# from the test fixtures. Any finding (crash, sanitizer report, failed check) fails the run.
#   KQ73_FUZZ_SECONDS  time per target (default 60)
#   KQ73_FUZZ_TARGETS  targets to run (default: all four)
#   KQ73_FUZZ_DIR      build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${KQ73_FUZZ_SECONDS:-60}
targets=(${KQ73_FUZZ_TARGETS:-fuzz_reader fuzz_parseline fuzz_settings fuzz_roundtrip})
build=${KQ73_FUZZ_DIR:-build-fuzz}

packages=(clang-14 libclang-rt-14-dev cmake make)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

echo "== fuzz build ($build)"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DKQ73_FUZZ=ON -DKQ73_TESTS=OFF -DKQ73_BENCH=OFF \
  -DKQ73_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# Seeds. The reader and the round trip start from the fixture files as they are; ParseLine
# from their lines as UTF-16 (0xFFFF between lines); the settings reader from a few files.
corpus=$build/fuzz/corpus
mkdir -p "$corpus"/{reader,parseline,settings,roundtrip}
cp tests/fixtures/*.txt "$corpus/reader/"
cp tests/fixtures/*.txt "$corpus/roundtrip/"
utf16_lines() {  # $1 = file, $2 = its encoding
  local n=0 line
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line%$'\r'}
    printf '%s' "$line" | iconv -f "$2" -t UTF-16LE
    printf '\xff\xff'
    n=$((n + 1))
  done < <(sed '1s/^\xEF\xBB\xBF//' "$1")
}
utf16_lines tests/fixtures/entities-utf8bom.txt UTF-8 >"$corpus/parseline/entities"
utf16_lines tests/fixtures/points-cp932.txt CP932 >"$corpus/parseline/points"
printf '\xef\xbb\xbf120\r\n80\r\n3\r\n0.25\r\n12\r\n' >"$corpus/settings/utf8"
printf '50\n50\n13\n1e-5\n10000\nextra\n' >"$corpus/settings/ansi"
printf '\xff\xfe5\x000\x00\r\x00\n\x00x\x00' >"$corpus/settings/utf16le"
printf '\xfe\xff\x00-\x001\x00\r\x002' >"$corpus/settings/utf16be"

# A small quarantine: the inputs are small, and the default one makes the allocator dominate.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
status=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  echo "== $t for ${seconds} s"
  log=$build/fuzz/$t.log
  # Findings (crash-*, leak-*, timeout-*) land in the build folder; the seeds stay as they are.
  if "$build/fuzz/$t" -max_total_time="$seconds" -dict=fuzz/jww.dict -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/fuzz/$t-" \
      "$corpus/$name" >"$log" 2>&1; then
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$log" | tail -2 || true
  else
    echo "!! $t found a problem; the end of its log:"
    tail -40 "$log"
    status=1
  fi
done
exit $status
