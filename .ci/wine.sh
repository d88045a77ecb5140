#!/usr/bin/env bash
# CI, after the Windows cross build in build-win: checks that kq73.exe needs no DLL beyond
# Windows' own and that the zip holds what users install, then runs the dialog in a real
# window under Wine (the CTest label "wine") with the native kq73-batch as reference (build
# folder "build", or KQ73_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(wine64 xvfb xdotool fonts-ipafont-gothic fonts-wine locales imagemagick unzip python3 libxtst6)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# Without the Japanese locale Wine runs with code page 1252 and the captions turn to boxes.
# (A text is searched after it is read whole: "grep -q" ends at the first match, and the
# program still writing into the pipe then fails the pipeline.)
if ! grep -qix 'ja_JP.utf-\?8' <<<"$(locale -a)"; then
  echo "== generating the ja_JP.UTF-8 locale"
  sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi

exe=build-win/kq73.exe
[[ -f $exe && -f build-win/kq73.zip ]] || { echo "no Windows build in build-win" >&2; exit 1; }

echo "== kq73.exe imports only Windows' own DLLs"
allowed='^(kernel32|user32|gdi32|comctl32|imm32|msvcrt|advapi32|shell32|ole32|uxtheme)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
echo "$imports" | tr '\n' ' '; echo
bad=$(echo "$imports" | tr 'A-Z' 'a-z' | grep -Ev "$allowed" || true)
if [[ -n $bad ]]; then echo "kq73.exe needs other DLLs: $bad" >&2; exit 1; fi

echo "== the zip"
# Exactly one folder kq73/ (unpacked into C:\jww it gives C:\jww\kq73, as the guides say) with
# the exe, the two bats (points, a range selection), the read-me and the licence; the texts in
# code page 932 with CR LF.
listing=$(unzip -Z1 build-win/kq73.zip | grep -v '^kq73/guide/' | LC_ALL=C sort | tr '\n' ' ')
want="kq73/LICENSE.txt kq73/kq73.bat kq73/kq73.exe kq73/kq73sel.bat kq73/readme.txt "
[[ $listing == "$want" ]] || { echo "kq73.zip holds '$listing', not '$want'" >&2; exit 1; }
# The guide's pictures: every one readme.txt names is in kq73/guide/, and nothing else is.
pictures=$(unzip -Z1 build-win/kq73.zip | sed -n 's|^kq73/guide/||p' | grep -v '^$' | LC_ALL=C sort)
[[ -n $pictures ]] || { echo "kq73.zip holds no guide pictures" >&2; exit 1; }
if grep -Ev '\.(svg|png)$' <<<"$pictures"; then echo "kq73/guide/ holds more than pictures" >&2; exit 1; fi
named=$(unzip -p build-win/kq73.zip kq73/readme.txt | iconv -f CP932 -t UTF-8 | grep -oE '[a-z0-9.-]+\.(svg|png)' | LC_ALL=C sort -u)
missing=$(LC_ALL=C comm -23 <(echo "$named") <(echo "$pictures"))
[[ -z $missing ]] || { echo "readme.txt names pictures the zip lacks: $missing" >&2; exit 1; }
for f in kq73.bat kq73sel.bat readme.txt LICENSE.txt; do
  text=$(unzip -p build-win/kq73.zip "kq73/$f" | iconv -f CP932 -t UTF-8) ||
    { echo "$f is not code page 932" >&2; exit 1; }
  if grep -qv $'\r$' <<<"$text"; then echo "$f has lines without CR LF" >&2; exit 1; fi
done
version=$(sed -n 's/^project(kq73 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -qF "$version" <<<"$(unzip -p build-win/kq73.zip kq73/readme.txt | iconv -f CP932 -t UTF-8)" ||
  { echo "readme.txt does not name version $version" >&2; exit 1; }
grep -q '^MIT License' <<<"$(unzip -p build-win/kq73.zip kq73/LICENSE.txt)" ||
  { echo "LICENSE.txt is not the MIT licence" >&2; exit 1; }

echo "== the dialog in a real window (Wine, Xvfb)"
# Configure again so that the now installed tools are found. The fixture test wine.kq73-exe
# brings build-win's kq73.exe up to date first; the Wine prefix is kept in
# ${XDG_CACHE_HOME:-~/.cache}/kq73-wine, which a CI cache may keep between runs.
build=${KQ73_BUILD_DIR:-build}
cmake -S . -B "$build" -DKQ73_WIN_BUILD_DIR="$PWD/build-win" >/dev/null
cmake --build "$build" -j"$(nproc)" --target kq73-batch
KQ73_WINE_REQUIRED=1 ctest --test-dir "$build" -L wine --no-tests=error --output-on-failure
echo "== screenshots: $build/wine-shots/"
