#!/usr/bin/env bash
# Builds the release tool in build-bench/ and runs the benchmarks: the heaviest run (99 points,
# 10000 divisions per span) against a durable save and a plain write of the same bytes, then the
# preview and the micro-benchmarks (number text, writer, reader, re-emission).
# Usage: bash scripts/bench.sh [--repeat R] [--heavy-only]
# Run it on a quiet machine: the tool and its references share the cores with everything else.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=3
heavy_only=0
while (($#)); do
  case $1 in
    --repeat) repeat=${2:?--repeat needs a count}; shift 2 ;;
    --heavy-only) heavy_only=1; shift ;;
    *) echo "usage: bash scripts/bench.sh [--repeat R] [--heavy-only]" >&2; exit 2 ;;
  esac
done

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKQ73_TESTS=OFF -DKQ73_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)"

echo "== heaviest run: 99 points, 10000 divisions per span, $repeat rounds"
build-bench/bench/heavy_run --repeat "$repeat" build-bench/tools/kq73-batch
((heavy_only)) && exit 0

echo "== drawing within 0.01 mm against 10000 divisions"
build-bench/bench/bench_accuracy --repeat "$repeat"

for b in bench_dialog bench_preview bench_numfmt bench_writer bench_reader bench_reemit; do
  if [[ -x build-bench/bench/$b ]]; then
    echo "== $b"
    "build-bench/bench/$b"
  else
    echo "== $b not built (Google Benchmark missing: apt-get install libbenchmark-dev)"
  fi
done
