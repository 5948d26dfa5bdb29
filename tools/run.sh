#!/usr/bin/env bash
# Installs what is missing, builds Strikeloom and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh
tools/build.sh release -DSTRIKELOOM_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
if [[ -x build/release/src/app/strikeloom ]]; then
  exec build/release/src/app/strikeloom
fi
# Until the window exists: the headless console on the best backend here.
echo "run: the window is not built yet; starting the headless console (one JSON command per line)" >&2
exec build/release/src/strikeloom-console
