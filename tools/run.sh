#!/usr/bin/env bash
# Installs what is missing, builds Strikeloom (the release build under
# build/release/, shared with the tests) and starts it. It needs an X11
# session (or XWayland).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh
# A tree the tests made is used as it is, so nothing is built twice. A tree
# made here does not treat warnings as errors: a newer compiler's new warning
# must not keep the program from starting.
if [[ ! -f build/release/CMakeCache.txt ]]; then
  cmake --preset release -DSTRIKELOOM_WERROR=OFF >/dev/null
fi
cmake --build --preset release --target strikeloom strikeloom-console
exec build/release/src/main/strikeloom
