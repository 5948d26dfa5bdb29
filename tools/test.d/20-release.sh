#!/usr/bin/env bash
# Everything native in the release build (build/release/, which
# tools/run.sh starts the program from): the engine against a fake clock, the
# backends and the window against private X servers, the console.
set -euo pipefail
tools/build.sh release
ctest --preset release
