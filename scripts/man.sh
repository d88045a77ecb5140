#!/usr/bin/env bash
# Writes kq73-batch's man page docs/kq73-batch.1 from the program's own option table and help
# text (a test fails when the file and the program differ).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build}
if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "configuring $build/ ..."
  cmake -S . -B "$build" >/dev/null
fi
cmake --build "$build" --target kq73-batch-man -j"$(nproc)" >/dev/null
"$build/tools/kq73-batch-man" > docs/kq73-batch.1
echo "docs/kq73-batch.1 written"
