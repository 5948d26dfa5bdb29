#!/usr/bin/env bash
# The portal route's figures (bench/portal-gnome-bench.sh) in the headless
# GNOME session of the portal test, inside its Debian system
# (tests/portal/run.sh), as root:
#   bench/portal_bench.sh [bookworm|trixie]    # Debian 12 (default) or 13
# The kernel route's are the Wayland VM benchmark's (bench/wayland-vm.sh).
# Logs land in test-artifacts/bench/portal-SYSTEM/.
set -euo pipefail
cd "$(dirname "$0")/.."
system=${1:-bookworm}
exec tests/portal/start.sh "$system" "test-artifacts/bench/portal-$system" "$PWD/bench/portal-gnome-bench.sh"
