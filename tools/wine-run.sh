#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest (the windows preset's
# emulator, cmake/mingw-w64.cmake), its output through a file: a Wine
# service that the program happens to start (the desktop process, which
# ends when its last window has gone and starts again with the next) would
# otherwise keep ctest's output pipe open, and ctest would wait for it.
set -uo pipefail
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
out=$(mktemp "${TMPDIR:-/tmp}/strikeloom-wine-run.XXXXXX")
# Inside ctest's limit of 300 s for a test, so that a program that hangs
# still shows what it said (a test's last line names the test that waits).
limit=${STRIKELOOM_WINE_RUN_LIMIT:-280}
timeout --kill-after=10 "$limit" "$wine" "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
rm -f "$out"
if ((status == 124 || status == 137)); then
  echo "wine-run: $1 did not end within $limit s; ended it" >&2
fi
exit "$status"
