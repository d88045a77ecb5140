#!/usr/bin/env bash
# Builds the release tool and runs the benchmarks: the heaviest run against its floor,
# then the micro-benchmarks (number formatting, writer, re-emission).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKQ73_TESTS=OFF -DKQ73_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)"
echo "== heaviest run: 99 points, 10000 divisions per span"
build-bench/bench/heavy_run build-bench/tools/kq73-batch build-bench/bench/bench_floor
for b in bench_numfmt bench_writer bench_reemit; do
  [[ -x build-bench/bench/$b ]] && { echo "== $b"; "build-bench/bench/$b"; }
done
