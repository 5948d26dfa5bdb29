#!/usr/bin/env bash
# The engine's tests under ThreadSanitizer (build/tsan/).
set -euo pipefail
tools/build.sh tsan
ctest --preset tsan
