# shellcheck shell=bash disable=SC2154
# Shared by the Wine test scripts (sourced, not run): skipping with a reason, the virtual X
# server, the Wine prefix and starting and ending kq73.exe in it. The sourcing script sets
#   mode                           the case it runs (named in every message)
#   build                          the build folder (runs and screenshots go below it)
#   wine wineserver xvfb xdotool import   the tools, as CMake found them (…-NOTFOUND if not)
# (hidden from shellcheck, hence SC2154 off) and then calls, in this order: wine_require EXE
# BATCH, wine_start_x WORK [SCREEN], wine_prefix [DPI], wine_launch FOLDER [COMMAND...], and
# after its keys wine_wait_exit STUCK_SHOT KEYS. The dialog tests, which all take the same
# eleven arguments, set those names with wine_dialog_args "$@" instead, and find the client
# area in the window's picture with wine_client_origin.
#
# The Wine prefix is made once and kept in ${XDG_CACHE_HOME:-~/.cache}/kq73-wine (or
# KQ73_WINEPREFIX) so that it survives a removed build folder; the lock file beside it,
# kq73-wine.lock, keeps two test runs (two build folders, two ctest processes) from using it at
# the same time. Removing the folder makes a fresh prefix on the next run.
#
# A test that cannot run prints "SKIP (MODE): REASON" and exits 77, unless
# KQ73_WINE_REQUIRED=1, which turns that into a failure. The reasons are the fixed texts of
# wine_skip_reasons, which tests/wine/CMakeLists.txt gives CTest as skip expressions.

fail() { echo "FAIL ($mode): $*" >&2; exit 1; }

# The dialog's client area at 100 %, read from app/win32/layout.hpp: its width without and with
# the preview pane, its height, and the pane's drawing area (left, top, width, height) in it
# (its size from app/form_view.hpp, which kq73-batch's preview shares).
layout_hpp=$(dirname "${BASH_SOURCE[0]}")/../../app/win32/layout.hpp
form_view_hpp=$(dirname "${BASH_SOURCE[0]}")/../../app/form_view.hpp
# layout_value NAME [HEADER]: the number NAME is set to in HEADER (layout.hpp when not given).
layout_value() {
  local v file=${2:-$layout_hpp}
  v=$(sed -n "s/.*\b$1 = \([0-9]*\)[,;].*/\1/p" "$file" | sed -n 1p)  # reads all: no broken pipe
  [[ -n $v ]] || { echo "FAIL: no $1 in $file" >&2; exit 1; }
  echo "$v"
}
layout_client_w=$(layout_value kClientWidth)
layout_client_h=$(layout_value kClientHeight)
layout_client_w_preview=$((layout_client_w + $(layout_value kPaneWidth)))
layout_pane_left=$(layout_value kPreviewX)
layout_pane_top=$(layout_value kPreviewY)
layout_pane_w=$(layout_value kPreviewPaneWidth "$form_view_hpp")
layout_pane_h=$(layout_value kPreviewPaneHeight "$form_view_hpp")
readonly layout_hpp layout_client_w layout_client_h layout_client_w_preview
readonly layout_pane_left layout_pane_top layout_pane_w layout_pane_h

# The arguments every dialog test takes; sets mode, kind, exe, batch, fixture, build and the
# tools, and checks the tools, the exe and the fixture.
# The arguments of a test that starts a bat from the unpacked zip (bat_test.sh,
# selection_bat_test.sh): PREFIX MODE ZIP BATCH FIXTURE BUILD CMAKE WINE WINESERVER XVFB XDOTOOL
# IMPORT. Sets mode (PREFIX-MODE) and the paths, checks the tools, the fixture and that the zip is
# the one the fixture wine.kq73-exe built, and makes an empty work folder with unpacked/ and
# batch/ (work, shots).
wine_bat_args() {
  local prefix=$1
  shift
  if (($# != 11)); then
    echo "usage: $0 MODE ZIP BATCH FIXTURE BUILD CMAKE WINE WINESERVER XVFB XDOTOOL IMPORT" >&2
    exit 2
  fi
  mode=$prefix-$1 zip=$2 batch=$3 fixture=$4 build=$5 cmake=$6
  wine=$7 wineserver=$8 xvfb=$9 xdotool=${10} import=${11}
  exe=$(dirname "$zip")/kq73.exe
  wine_require "$exe" "$batch"
  [[ -f $fixture ]] || fail "no fixture at $fixture"
  local zip_stamp=$build/wine-run/kq73-zip.sha256
  [[ -f $zip_stamp && $(sha256sum "$zip" | cut -d' ' -f1) == $(cut -d' ' -f1 "$zip_stamp") ]] ||
    fail "$zip is not the one the fixture wine.kq73-exe built"
  work=$build/wine-run/$mode
  shots=$build/wine-shots
  rm -rf "$work"
  mkdir -p "$work/unpacked" "$work/batch" "$shots"
}

wine_dialog_args() {
  if (($# != 11)); then
    echo "usage: $0 MODE KIND EXE BATCH FIXTURE BUILD WINE WINESERVER XVFB XDOTOOL IMPORT" >&2
    exit 2
  fi
  mode=$1 kind=$2 exe=$3 batch=$4 fixture=$5 build=$6
  wine=$7 wineserver=$8 xvfb=$9 xdotool=${10} import=${11}
  wine_require "$exe" "$batch"
  [[ -f $fixture ]] || fail "no fixture at $fixture"
}

# Where the client area starts in the window Wine draws with its frame, for the window with
# the preview pane shown (sets border and caption, in pixels).
wine_client_origin() {
  local geometry width height
  geometry=$("$xdotool" getwindowgeometry --shell "$window")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  border=$(((width - layout_client_w_preview) / 2))
  caption=$((height - layout_client_h - border))
}
skip() {
  if [[ ${KQ73_WINE_REQUIRED:-0} == 1 ]]; then fail "$*"; fi
  echo "SKIP ($mode): $*"
  exit 77
}

wine_prefix_dir=${KQ73_WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/kq73-wine}

# Checks the tools, the exe and the locale; skips with the reason when one is missing.
wine_require() {
  local exe=$1 batch=$2
  [[ -x $wine && -x $wineserver ]] || skip "wine not installed (Debian: wine64)"
  [[ -x $xvfb ]] || skip "Xvfb not installed (Debian: xvfb)"
  [[ -x $xdotool ]] || skip "xdotool not installed"
  [[ -x $import ]] || skip "ImageMagick's import not installed (Debian: imagemagick)"
  [[ -f $exe ]] || skip "no kq73.exe: build the Windows target (cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)"
  # Only the exe that build_exe.sh brought up to date in this test run.
  local stamp=$build/wine-run/kq73-exe.sha256
  [[ -f $stamp ]] || skip "no kq73.exe: build the Windows target (the fixture wine.kq73-exe did not vouch for $exe)"
  [[ $(sha256sum "$exe" | cut -d' ' -f1) == $(cut -d' ' -f1 "$stamp") ]] ||
    fail "$exe changed after the fixture wine.kq73-exe built it"
  grep -qix 'ja_JP.utf-\?8' <<<"$(locale -a 2>/dev/null)" || skip "the ja_JP.UTF-8 locale is not generated (see .ci/wine.sh)"
  [[ -x $batch ]] || fail "no kq73-batch at $batch"
}

xvfb_pid=""
wine_pid=""
window=""
wine_in_prefix=0
# Ends the Wine processes of our prefix (only once wine_prefix chose it) and the X server.
wine_cleanup() {
  if ((wine_in_prefix)); then "$wineserver" -k 9>&- 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap wine_cleanup EXIT

# A virtual X server on a display number it picks itself; the screen defaults to 1024 x 768.
wine_start_x() {
  local work=$1 screen=${2:-1024x768}
  "$xvfb" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.2
  done
  [[ -s $work/display ]] || fail "Xvfb gave no display number"
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY
}

# Takes the prefix's lock, makes the prefix the first time and sets the screen's scale
# (dots per inch, 96 = 100 %). Wine's own processes must not inherit the lock's descriptor:
# a wineserver that outlives the script would hold it.
wine_prefix() {
  local dpi=${1:-96}
  mkdir -p "$(dirname "$wine_prefix_dir")"
  exec 9>"$wine_prefix_dir.lock"
  flock -w 600 9 || fail "the Wine prefix $wine_prefix_dir stayed locked by another run for 10 minutes"
  export WINEPREFIX=$wine_prefix_dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine_in_prefix=1
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  # Wine then draws the window's own caption, so the screenshots show the whole window.
  if [[ ! -f $WINEPREFIX/.kq73-ready ]]; then
    local log=$build/wine-run/wineboot.log
    mkdir -p "$build/wine-run"
    timeout 240 "$wine" wineboot.exe -i >"$log" 2>&1 9>&- || fail "wineboot failed: $(tail -3 "$log")"
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 9>&- ||
      fail "could not configure the Wine prefix"
    "$wineserver" -w 9>&-
    echo 96 >"$WINEPREFIX/.kq73-dpi"
    touch "$WINEPREFIX/.kq73-ready"
  fi
  # Wine 8 as Debian packages it does not look for its own TrueType fonts where fonts-wine puts
  # them; the title bar's buttons need Marlett, so the prefix gets a copy.
  local marlett=/usr/share/wine/fonts/marlett.ttf
  if [[ -f $marlett && ! -f $WINEPREFIX/drive_c/windows/Fonts/marlett.ttf ]]; then
    cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  if [[ $(cat "$WINEPREFIX/.kq73-dpi" 2>/dev/null) != "$dpi" ]]; then
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 9>&- ||
      fail "could not set the scale of the Wine prefix"
    "$wineserver" -w 9>&-
    echo "$dpi" >"$WINEPREFIX/.kq73-dpi"
  fi
}

# Starts kq73.exe in FOLDER (or another Windows COMMAND there, such as cmd /c kq73.bat) and
# waits for its window (sets wine_pid and window).
wine_launch() {
  local folder=$1
  shift
  (($#)) || set -- kq73.exe
  (cd "$folder" && exec "$wine" "$@") >"$folder/../wine.log" 2>&1 9>&- &
  wine_pid=$!
  window=""
  for _ in $(seq 1 120); do
    window=$("$xdotool" search --onlyvisible --name 'kq73' 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    kill -0 "$wine_pid" 2>/dev/null || fail "kq73.exe ended before its window appeared: $(cat "$folder/../wine.log")"
    sleep 0.5
  done
  [[ -n $window ]] || fail "no kq73 window within 60 s"
  local title
  title=$("$xdotool" getwindowname "$window")
  [[ $title == 'kq73－曲線の作図' ]] || fail "window caption is '$title'"
  sleep 2  # let the window paint before a picture is taken
}

# True while the dialog is still open.
wine_running() { kill -0 "$wine_pid" 2>/dev/null; }

# Waits until kq73.exe has ended; a picture of the screen shows where it got stuck.
wine_wait_exit() {
  local shot=$1 keys=$2
  for _ in $(seq 1 120); do
    wine_running || break
    sleep 0.5
  done
  if wine_running; then
    "$import" -window root "$shot" || true
    fail "kq73.exe still running 60 s after the keys $keys"
  fi
  wait "$wine_pid" || fail "kq73.exe exited with status $?"
}

# True when two exchange files hold the same lines, word by word, where numbers may differ in
# their last digits: 1e-9 of the number, or 1e-9 absolute for one below 1. Curves through arcs
# come through the C library's trigonometry, whose last digit differs between Windows and Linux,
# and a nearly straight arc's centre and radius (tens of metres for a few millimetres of bow)
# magnify that difference a thousandfold.
same_numbers() {
  awk 'function near(a, b) { d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); if (m < 1) m = 1; return d <= 1e-9 * m }
    FNR == NR { want[FNR] = $0; n = FNR; next }
    { if (FNR > n) { bad = 1; exit }
      split(want[FNR], w, " "); if (NF != length(w)) { bad = 1; exit }
      for (i = 1; i <= NF; ++i) if ($i != w[i] && !($i + 0 == $i && near($i, w[i]))) { bad = 1; exit }
      seen = FNR }
    END { exit bad || seen != n }' "$1" "$2"
}
