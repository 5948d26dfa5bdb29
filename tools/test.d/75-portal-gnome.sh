#!/usr/bin/env bash
# The portal backend in a headless GNOME session of Debian 12 (mutter 43,
# xdg-desktop-portal 1.16 with its GNOME backend, PipeWire), inside a
# Debian system of its own (tests/portal/run.sh): strikeloom-console asks
# the desktop's permission, the test answers its dialog through Mutter's
# remote desktop API, and clicks, double and right clicks and key runs at
# 100 and 1000 per second arrive whole at a native GTK Wayland window
# (tests/portal/gnome-session.sh). Logs land in test-artifacts/portal/debian-12/.
set -euo pipefail
exec tests/portal/start.sh bookworm test-artifacts/portal/debian-12
