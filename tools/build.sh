#!/usr/bin/env bash
# Configures and builds one build tree from its preset in CMakePresets.json
# (main, release, tsan, asan, fuzz): the tree is build/PRESET.
# Usage: tools/build.sh PRESET [cmake configure options...]
# STRIKELOOM_JOBS sets how many compilers run at once (default: one for each
# processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
preset=$1
shift
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "${STRIKELOOM_JOBS:-$(nproc)}"
