#!/usr/bin/env bash
# Configures, builds and runs every test. Extra CMake arguments may come in KQ73_CMAKE_ARGS,
# another build folder in KQ73_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build" ${KQ73_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ${KQ73_CTEST_ARGS:-}
