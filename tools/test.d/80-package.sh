#!/usr/bin/env bash
# The Debian package: made from the release tree, checked (fields, files,
# lintian, desktop-file-validate, appstreamcli), installed with apt-get on a
# clean Debian 12 and a clean Debian 13 made by debootstrap (cached under
# build/debian-systems/), run there (both programs, the window under Xvfb)
# and purged. Logs and the screenshots of both themes land in
# test-artifacts/package/debian-12/ and debian-13/.
set -euo pipefail
tools/package-test/run.sh test-artifacts/package
