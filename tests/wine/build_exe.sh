#!/usr/bin/env bash
# Runs before the Wine tests (the CTest fixture kq73_exe): brings kq73.exe and kq73.zip in the
# Windows build folder up to date with these sources through that folder's own build system,
# which knows every source and header they depend on, and stamps the exe and the zip it vouches
# for. The Wine tests refuse an exe or zip without that stamp, so they never test one built
# from other or older sources.
#   build_exe.sh WIN_BUILD SOURCE BUILD CMAKE WINE
set -euo pipefail

(($# == 5)) || { echo "usage: $0 WIN_BUILD SOURCE BUILD CMAKE WINE" >&2; exit 2; }
win_build=$1 source_dir=$2 build=$3 cmake=$4 wine=$5
mode="build-exe"

source "$(dirname "$0")/wine_common.sh"
stamp=$build/wine-run/kq73-exe.sha256 zip_stamp=$build/wine-run/kq73-zip.sha256
rm -f "$stamp" "$zip_stamp"
[[ -x $wine ]] || skip "wine not installed (Debian: wine64)"
cache=$win_build/CMakeCache.txt
[[ -f $cache ]] ||
  skip "no kq73.exe: build the Windows target (cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)"
home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
[[ -n $home && $(realpath "$home") == $(realpath "$source_dir") ]] ||
  fail "$win_build is a build of ${home:-unknown sources}, not of $source_dir (set KQ73_WIN_BUILD_DIR)"
"$cmake" --build "$win_build" --target kq73 kq73-zip || fail "the Windows build failed"
exe=$win_build/kq73.exe zip=$win_build/kq73.zip
[[ -f $exe ]] || fail "the Windows build made no $exe"
[[ -f $zip ]] || fail "the Windows build made no $zip"
mkdir -p "$(dirname "$stamp")"
sha256sum "$exe" >"$stamp"
sha256sum "$zip" >"$zip_stamp"
echo "kq73.exe and kq73.zip are up to date: $exe, $zip"
