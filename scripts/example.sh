#!/usr/bin/env bash
# Runs kq73-batch on the bundled example: builds it when needed (in build-example/), copies
# examples/wave/ to out/example/ and draws the cardinal spline there with a picture.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build-example}
out=out/example

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DKQ73_TESTS=OFF -DKQ73_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target kq73-batch -j"$(nproc)" >/dev/null

rm -rf "$out"
mkdir -p "$out"
cp examples/wave/JWC_TEMP.TXT "$out/"
"$build/tools/kq73-batch" --kind 1 --svg "$out/curve.svg" "$out"

echo "kq73-batch drew the cardinal spline through the example's six points."
echo "  rewritten exchange file: $out/JWC_TEMP.TXT ($(grep -c . "$out/JWC_TEMP.TXT") lines)"
echo "  picture:                 $out/curve.svg"
echo "  settings:                $out/kq73.dat"
