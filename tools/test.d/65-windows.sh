#!/usr/bin/env bash
# The Windows programs, cross-built with mingw-w64 (build/windows/), and
# their tests under Wine: the engine's tests, the console, and the Windows
# backend's input counted at a Win32 window, on a private Xvfb with a Wine
# prefix of this run's own. Wine passes input only among its own windows and
# shows the hotkey only while one of them has the focus: facts of Wine, not
# of the programs.
set -euo pipefail
tools/build.sh windows

# clang-tidy over the sources only the Windows build compiles, with its
# compile database and the cross compiler's own C++ headers (where the
# pinned clang-tidy cannot be had, tools/llvm-tool.sh says so and this is
# left out).
if clang_tidy=$(tools/llvm-tool.sh clang-tidy); then
  tidy_args=(--extra-arg=--target=x86_64-w64-mingw32)
  while read -r dir; do
    [[ $dir == */c++* ]] && tidy_args+=("--extra-arg=-isystem$dir")
  done < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v - </dev/null 2>&1 | sed -n '/^#include <...>/,/^End/p')
  mapfile -t windows_sources < <(git ls-files -- 'src/app/win32/*.cpp' 'src/main/windows_*.cpp' \
    'src/app/storage/*_windows.cpp' 'src/platform/windows/*.cpp' 'src/console/*_windows.cpp' \
    'tests/app/win32/*.cpp' 'tests/platform/windows/*.cpp' 'tests/console/windows/*.cpp')
  tools/tidy.py build/windows --clang-tidy "$clang_tidy" --jobs "${STRIKELOOM_JOBS:-$(nproc)}" "${tidy_args[@]}" \
    "${windows_sources[@]}"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/strikeloom-wine.XXXXXX")
# Without Wine's winebrowser, a web link the window program opens in the
# user's browser goes nowhere (it would reach the build machine's own).
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d"
xvfb=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; fi
  wait
  rm -rf "$work"
}
trap cleanup EXIT
PATH=/usr/lib/wine:$PATH

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
until [[ -s $work/display ]]; do
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
read -r number <"$work/display"
export DISPLAY=:$number

wine64 wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
ctest --preset windows
