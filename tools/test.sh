#!/usr/bin/env bash
# Builds Strikeloom and runs every test: the native tests (plain, then the
# engine's under ThreadSanitizer and under AddressSanitizer with
# UndefinedBehaviorSanitizer), the command fuzzer, and the page's tests.
# Installs what is missing first (tools/setup.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh
for step in tools/test.d/*.sh; do
  echo "==== $(basename "$step" .sh)"
  bash "$step"
done
echo "==== all tests passed"
