#!/usr/bin/env bash
# The portal backend in headless GNOME sessions (mutter, xdg-desktop-portal
# with its GNOME backend, PipeWire), each inside a Debian system of its own
# (tests/portal/run.sh): Debian 12 (GNOME 43, portal 1.16), then Debian 13
# (GNOME 48, portal 1.20, whose RemoteDesktop keeps the permission), one
# after the other so that only one desktop is in memory at a time.
# strikeloom-console asks the desktop's permission, the test answers its
# dialog through Mutter's remote desktop API, and clicks, double and right
# clicks and key runs at 100 and 1000 per second arrive whole at a native
# GTK Wayland window (tests/portal/gnome-session.sh); on Debian 13 the
# program's next start is allowed by the kept permission and clicks too.
# Logs land in test-artifacts/portal/debian-12/ and debian-13/.
set -euo pipefail
failed=0
for system in bookworm:debian-12 trixie:debian-13; do
  echo "# ${system#*:}"
  tests/portal/start.sh "${system%%:*}" "test-artifacts/portal/${system#*:}" || failed=1
done
exit "$failed"
