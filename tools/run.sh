#!/usr/bin/env bash
# Installs what is missing, builds Strikeloom (a release build under
# build/release/) and starts it. It needs an X11 session (or XWayland).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh
tools/build.sh release -DSTRIKELOOM_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
exec build/release/src/app/strikeloom
