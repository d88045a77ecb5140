#!/usr/bin/env bash
# Draws every curve kind on the open and the closed figure of examples/pictures/ with
# kq73-batch --svg, into docs/kinds/ (the pictures the README shows), and the README's
# example picture docs/example.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build}
if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "configuring $build/ ..."
  cmake -S . -B "$build" >/dev/null
fi
echo "building kq73-batch in $build/ ..."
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
rm -rf "${work:?}"/*
cp examples/wave/JWC_TEMP.TXT "$work/"
"$build/tools/kq73-batch" --kind 1 --svg docs/example.svg "$work"
echo "pictures in docs/kinds/ and docs/example.svg"
