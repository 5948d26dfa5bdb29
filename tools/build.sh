#!/usr/bin/env bash
# Configures and builds one build tree. Usage: tools/build.sh NAME [cmake options...]
# Trees live under build/NAME.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=$1
shift
cmake -S "$top" -B "$top/build/$name" -G Ninja "$@" >/dev/null
cmake --build "$top/build/$name"
