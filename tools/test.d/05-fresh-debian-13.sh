#!/usr/bin/env bash
# The README's two commands from nothing on a stock Debian 13 (trixie; made
# by debootstrap, cached under build/debian-systems/): the set-up, every step
# of the test command that runs inside such a system (all but the Wayland VM
# and the package, which the package step installs there itself), and the
# run command until its window's page has its first status
# (tools/fresh-system/). Logs and screenshots land in
# test-artifacts/fresh/debian-13/. First, in a few seconds, that the harness
# gives the system's memory back however a run ends
# (tools/fresh-system/cleanup-test.sh).
set -euo pipefail
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
"${sudo[@]}" tools/fresh-system/cleanup-test.sh
"${sudo[@]}" tools/fresh-system/run.sh trixie test-artifacts/fresh/debian-13 \
  format tidy release thread address page fuzz
