# The engine's tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
tools/build.sh asan -DSTRIKELOOM_ENGINE_ONLY=ON -DSTRIKELOOM_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --test-dir build/asan -L engine --output-on-failure
