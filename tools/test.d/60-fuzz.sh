#!/usr/bin/env bash
# The command layer under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, for a bounded time (build/fuzz/; the run's
# length is the cache variable STRIKELOOM_FUZZ_SECONDS, 30 by default).
set -euo pipefail
tools/build.sh fuzz
status=0
ctest --preset fuzz || status=$?
# libFuzzer's closing figures.
grep -E '^(stat::|Done |INFO: -max_total_time)' build/fuzz/Testing/Temporary/LastTest.log || true
exit $status
