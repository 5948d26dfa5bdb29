#!/usr/bin/env bash
# The engine's tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (build/asan/).
set -euo pipefail
tools/build.sh asan
ctest --preset asan
