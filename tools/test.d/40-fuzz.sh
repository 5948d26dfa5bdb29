# The command layer under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, for a bounded time.
set -euo pipefail
CC=clang CXX=clang++ tools/build.sh fuzz -DSTRIKELOOM_ENGINE_ONLY=ON -DSTRIKELOOM_FUZZ=ON \
  -DSTRIKELOOM_SANITIZE=address -DSTRIKELOOM_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build/fuzz/tests/fuzz/command_fuzzer -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
  -dict=tests/fuzz/commands.dict "$corpus" tests/fuzz/seeds 2>&1 | tail -n 40
