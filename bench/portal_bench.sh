#!/usr/bin/env bash
# The portal route's figures (bench/portal-gnome-bench.sh) in the headless
# GNOME session of the portal test, inside its Debian 12 system
# (tests/portal/run.sh), as root. The kernel route's are the Wayland VM
# benchmark's (bench/wayland-vm.sh). Logs land in test-artifacts/bench/portal/.
set -euo pipefail
cd "$(dirname "$0")/.."
exec tests/portal/start.sh bookworm test-artifacts/bench/portal "$PWD/bench/portal-gnome-bench.sh"
