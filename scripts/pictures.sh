#!/usr/bin/env bash
# Draws every curve kind on the open and the closed figure of examples/pictures/ with
# kq73-batch --svg, into docs/kinds/ (the pictures the README shows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build-example}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DKQ73_TESTS=OFF -DKQ73_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target kq73-batch -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/kinds
for kind in $(seq 0 13); do
  for figure in open closed; do
    src=examples/pictures/JWC_TEMP.TXT
    [[ $figure == closed ]] && src=examples/pictures/closed.txt
    rm -rf "${work:?}"/*
    cp "$src" "$work/JWC_TEMP.TXT"
    "$build/tools/kq73-batch" --kind "$kind" --svg "docs/kinds/kind$(printf %02d "$kind")-$figure.svg" "$work"
  done
done
echo "pictures in docs/kinds/"
