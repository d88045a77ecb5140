# shellcheck shell=bash
# Sourced by the scripts that need one of the programs, not the tests: builds TARGET in the
# build folder (KQ73_BUILD_DIR, default build/, the folder scripts/test.sh uses). A folder
# configured for the first time here gets neither the tests nor the benchmarks, so that only
# cmake and a C++ compiler are needed; scripts/test.sh adds the tests later.
build=${KQ73_BUILD_DIR:-build}

build_tool() {
  local target=$1
  if [[ ! -f $build/CMakeCache.txt ]]; then
    echo "configuring $build/ (the programs only; scripts/test.sh adds the tests later) ..."
    cmake -S . -B "$build" -DKQ73_TESTS=OFF -DKQ73_BENCH=OFF >/dev/null
  fi
  echo "building $target in $build/ (the first time takes a few minutes) ..."
  cmake --build "$build" --target "$target" -j"$(nproc)" >/dev/null
}
