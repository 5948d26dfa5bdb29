#!/usr/bin/env bash
# The README's two commands from nothing on a stock Debian 12 (bookworm;
# made by debootstrap, cached under build/debian-systems/): the set-up, with
# Debian 12's own Node.js 18 and npm; the formatter, the release build with
# its native tests and the page's step of the test command (the other steps
# run on this machine's own Debian 12 already); and the run command until
# its window's page has its first status (tools/fresh-system/). Logs and
# screenshots land in test-artifacts/fresh/debian-12/. First, in a few
# seconds, that the harness gives the system's memory back however a run
# ends (tools/fresh-system/cleanup-test.sh).
set -euo pipefail
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
"${sudo[@]}" tools/fresh-system/cleanup-test.sh
"${sudo[@]}" tools/fresh-system/run.sh bookworm test-artifacts/fresh/debian-12 format release page
