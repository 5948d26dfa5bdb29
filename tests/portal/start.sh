#!/usr/bin/env bash
# Builds strikeloom-console and the test's own programs (in trees of their
# own: build/portal/, build/portal-tools/), then runs SCRIPT in the headless
# GNOME session's Debian system (run.sh, as root):
#   tests/portal/start.sh SUITE ARTIFACTS [SCRIPT]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/portal -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKELOOM_TESTS=OFF >/dev/null
cmake --build build/portal --target strikeloom-console | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
cmake -S tests/portal/tools -B build/portal-tools -G Ninja >/dev/null
cmake --build build/portal-tools | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
suite=$1
shift
"${sudo[@]}" tests/portal/run.sh "$suite" "$PWD/build/portal/src/strikeloom-console" "$PWD/build/portal-tools" "$@"
