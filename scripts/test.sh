#!/usr/bin/env bash
# Configures build/ with the tests, builds everything and runs every test except the Wine
# tests (CTest label "wine": the real dialog under Wine, about three minutes and a Wine prefix
# of about 700 MB in ~/.cache/kq73-wine); KQ73_WINE=1 runs them too. The tests are the same
# whatever other build folders (build-win) exist. Ends with the reason of every skipped test.
# Extra CMake arguments may come in KQ73_CMAKE_ARGS, extra CTest arguments in KQ73_CTEST_ARGS,
# another build folder in KQ73_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KQ73_BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build" -DKQ73_TESTS=ON -DKQ73_BENCH=ON ${KQ73_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"

select=(-LE wine)
if [[ ${KQ73_WINE:-0} == 1 ]]; then select=(); fi
status=0
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${select[@]}" ${KQ73_CTEST_ARGS:-} || status=$?

# CTest names a skipped test but not why; the test printed its reason as "SKIP (...): ...".
log=$build/Testing/Temporary/LastTest.log
if [[ -f $log ]] && grep -q '^SKIP (' "$log"; then
  echo "Skipped, and why:"
  grep -h '^SKIP (' "$log" | sort -u | sed 's/^/  /'
fi
if [[ ${KQ73_WINE:-0} != 1 ]]; then
  echo "The Wine tests (label wine) did not run: KQ73_WINE=1 bash scripts/test.sh runs them too."
fi
exit "$status"
