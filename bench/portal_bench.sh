#!/usr/bin/env bash
# The portal route's figures (bench/portal-gnome-bench.sh) in the headless
# GNOME session of the portal test, inside its Debian 12 system
# (tests/portal/run.sh), as root. The kernel route's are the Wayland VM
# benchmark's (bench/wayland-vm.sh). Logs land in test-artifacts/bench/portal/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/portal -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKELOOM_TESTS=OFF >/dev/null
cmake --build build/portal --target strikeloom-console | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
cmake -S tests/portal/tools -B build/portal-tools -G Ninja >/dev/null
cmake --build build/portal-tools | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
"${sudo[@]}" tests/portal/run.sh bookworm "$PWD/build/portal/src/strikeloom-console" "$PWD/build/portal-tools" \
  test-artifacts/bench/portal "$PWD/bench/portal-gnome-bench.sh"
