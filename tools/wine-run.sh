#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest (the windows preset's
# emulator, cmake/mingw-w64.cmake), its output through a file: a Wine
# service that the program happens to start (the desktop process, which
# ends when its last window has gone and starts again with the next) would
# otherwise keep ctest's output pipe open, and ctest would wait for it.
set -uo pipefail
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
out=$(mktemp "${TMPDIR:-/tmp}/strikeloom-wine-run.XXXXXX")
"$wine" "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
rm -f "$out"
exit "$status"
