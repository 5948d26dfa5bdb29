#!/usr/bin/env bash
# The portal backend in a headless GNOME session of Debian 12 (mutter 43,
# xdg-desktop-portal 1.16 with its GNOME backend, PipeWire), inside a
# Debian system of its own (tests/portal/run.sh): strikeloom-console asks
# the desktop's permission, the test answers its dialog through Mutter's
# remote desktop API, and clicks, double and right clicks and key runs at
# 100 and 1000 per second arrive whole at a native GTK Wayland window
# (tests/portal/gnome-session.sh). Logs land in test-artifacts/portal/debian-12/.
set -euo pipefail
# The console and the test's own programs, in trees of their own.
cmake -S . -B build/portal -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKELOOM_TESTS=OFF >/dev/null
cmake --build build/portal --target strikeloom-console | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
cmake -S tests/portal/tools -B build/portal-tools -G Ninja >/dev/null
cmake --build build/portal-tools | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
"${sudo[@]}" tests/portal/run.sh bookworm "$PWD/build/portal/src/strikeloom-console" "$PWD/build/portal-tools" \
  test-artifacts/portal/debian-12
