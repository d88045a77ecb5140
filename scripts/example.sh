#!/usr/bin/env bash
# Runs kq73-batch on the bundled example: builds it when needed (in build/, the folder
# scripts/test.sh uses), copies examples/wave/ to out/example/ and draws the cardinal spline
# there with a picture. Prints one line per stage.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build}
out=out/example

if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "configuring $build/ ..."
  cmake -S . -B "$build" >/dev/null
fi
echo "building kq73-batch in $build/ (the first time takes a minute) ..."
cmake --build "$build" --target kq73-batch -j"$(nproc)" >/dev/null

echo "running kq73-batch --kind 1 on the example's six points ..."
rm -rf "$out"
mkdir -p "$out"
cp examples/wave/JWC_TEMP.TXT "$out/"
"$build/tools/kq73-batch" --kind 1 --svg "$out/curve.svg" "$out"

echo "kq73-batch drew the cardinal spline through the example's six points."
echo "  rewritten exchange file: $out/JWC_TEMP.TXT ($(grep -c . "$out/JWC_TEMP.TXT") lines)"
echo "  picture:                 $out/curve.svg"
echo "  settings:                $out/kq73.dat"
