#!/usr/bin/env bash
# The README's two commands on a stock Debian, from nothing, as root:
#   tools/fresh-system/run.sh SUITE ARTIFACTS STEP...
# SUITE is bookworm (Debian 12) or trixie (Debian 13). A minimal system of
# that release (tools/debian-system.sh: debootstrap --variant=minbase, made
# once and kept as a tarball) is unpacked afresh into build/fresh-system/SUITE/
# and the checkout's files (those git tracks, or would) are copied to
# /root/strikeloom there, as a user's clone. Then, in that system:
#   1. tools/setup.sh, as the test command starts: the packages of
#      tools/apt-packages.txt from the release's own archive (downloads are
#      kept in build/fresh-system/SUITE-archives/), and the page's npm
#      packages from the lockfile with the release's own Node.js and npm;
#   2. the test command's steps named by the STEP words
#      (`tools/test.sh STEP...`), one at a time, as this runs beside the
#      other steps of the machine's own test command;
#   3. the run command, `tools/run.sh`, under a private Xvfb until the page
#      has its first status (tools/package-test/window-check.sh, with a
#      screenshot in each theme), then SIGTERM, which must end it with 0.
# The test command's steps share the machine's network, as on a user's
# machine (their X servers and ports are free ones they pick themselves);
# the window check runs in a network namespace of its own (only loopback),
# as the package test's does. The logs, the steps' logs (test-logs/) and the
# screenshots land in ARTIFACTS.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd -P)
# shellcheck source=../debian-system.sh
source "$top/tools/debian-system.sh"
suite=$1 name=$(debian_name "$1") root=$top/build/fresh-system/$1
mkdir -p "$2"
out=$(realpath "$2")
shift 2
rm -rf "${out:?}"/*
note() { echo "fresh-system: $name: [$SECONDS s] $*"; }
fail() {
  echo "fresh-system: $name: $*" >&2
  exit 1
}

debian_up "$suite" "$root" "$root-archives" "$out/debootstrap.log" || fail "cannot make a clean $name"
checkout=/root/strikeloom
mkdir -p "$root$checkout"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
  tar -C "$root$checkout" -xf -
note "a clean $name with the checkout's $(find "$root$checkout" -type f | wc -l) files in $checkout"

# Runs a command in the system, in the checkout, with what a user's shell
# has; with --isolated in a network namespace with only loopback.
jobs=${STRIKELOOM_JOBS:-$(nproc)}
in_system() {
  local isolated=()
  if [[ $1 == --isolated ]]; then
    isolated=(unshare --net sh -c 'ip link set lo up && exec "$@"' -)
    shift
  fi
  # shellcheck disable=SC2016 # expanded by the system's shell, from its arguments
  debian_in_background "${isolated[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 STRIKELOOM_JOBS="$jobs" STRIKELOOM_TEST_STEPS=1 \
    /bin/bash -c 'cd "$0" && exec "$@"' "$checkout" "$@"
}

if ! in_system tools/setup.sh >"$out/setup.log" 2>&1; then
  tail -n 30 "$out/setup.log" >&2
  fail "tools/setup.sh failed (log: $out/setup.log)"
fi
note "set up: $(grep -c '^Setting up ' "$out/setup.log") Debian packages, then the page's npm packages;" \
  "$(in_system node --version) with npm $(in_system npm --version)"
sed -n 's/^setup: \(.* left out\)$/fresh-system: '"$name"': setup: \1/p' "$out/setup.log"

status=0
in_system tools/test.sh "$@" >"$out/test.log" 2>&1 || status=$?
cp -r "$root$checkout/build/test-logs" "$out/test-logs" 2>/dev/null || true
sed -n '/^==== summary: /,$p' "$out/test.log" | sed "s/^/fresh-system: $name: /"
if ((status != 0)); then
  sed -n '/FAILED/,/^==== end of/p' "$out/test.log" | tail -n 80 | sed 's/^/    /' >&2
  fail "tools/test.sh $* failed (log: $out/test.log, each step's in $out/test-logs/)"
fi

cp "$top/tools/package-test/window-check.sh" "$root/tmp/window-check.sh"
if ! in_system --isolated /bin/bash /tmp/window-check.sh tools/run.sh >"$out/window-check.log" 2>&1; then
  cat "$out/window-check.log" >&2
  fail "the run command's window check failed"
fi
cp "$root/tmp/window/program.log" "$out/run.log"
sed -n 's/^window-check: /tools\/run.sh: /p' "$out/window-check.log" | sed "s/^/fresh-system: $name: /"
read -r x y width height <"$root/tmp/window/geometry"
for theme in dark light; do
  node "$top/tools/package-test/xwd-to-png.mjs" "$root/tmp/window/$theme.xwd" "$out/$theme.png" \
    "$x" "$y" "$width" "$height" >/dev/null
done
note "the run command showed the window (screenshots: $out/dark.png, $out/light.png)"
