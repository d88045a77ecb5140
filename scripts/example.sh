#!/usr/bin/env bash
# Runs kq73-batch on the bundled example: builds it when needed (in build/, the folder
# scripts/test.sh uses; a new build/ is configured without the tests and benchmarks, so that
# this needs only cmake and a C++ compiler), copies examples/wave/ to out/example/ and draws
# the cardinal spline there with a picture. Prints one line per stage.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_tool.sh
out=out/example
build_tool kq73-batch

echo "running kq73-batch --kind 1 on the example's six points ..."
rm -rf "$out"
mkdir -p "$out"
cp examples/wave/JWC_TEMP.TXT "$out/"
"$build/tools/kq73-batch" --kind 1 --svg "$out/curve.svg" "$out"

echo "kq73-batch drew the cardinal spline through the example's six points."
echo "  rewritten exchange file: $out/JWC_TEMP.TXT ($(grep -c . "$out/JWC_TEMP.TXT") lines)"
echo "  picture:                 $out/curve.svg"
echo "  settings:                $out/kq73.dat"
echo "To look at the picture, open $out/curve.svg in a web browser"
echo "  (for example: xdg-open $out/curve.svg, or firefox $out/curve.svg)."
