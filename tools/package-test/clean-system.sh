#!/usr/bin/env bash
# Installs the package on a clean Debian 12 or 13 and takes it away again, as
# root:
#   tools/package-test/clean-system.sh SUITE DEB VERSION ARTIFACTS
# SUITE is bookworm or trixie. A minimal system of that release
# (tools/debian-system.sh: debootstrap --variant=minbase from the machine's
# own Debian mirror, made once and kept as a tarball) is unpacked afresh into
# build/package-test/SUITE/ for every run, and the package installed there
# with apt-get, which fetches its dependencies (downloaded packages are kept
# in build/package-test/SUITE-archives/ for the next run). Then, in that
# system: --version of both programs, a status check through the console,
# the window under a private Xvfb until its page has its first status
# (window-check.sh, with screenshots of both themes), and the purge, after
# which nothing the package installed may be left.
set -euo pipefail
suite=$1
deb=$(realpath "$2")
version=$3
out=$4
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd -P)
# shellcheck source=../debian-system.sh
source "$top/tools/debian-system.sh"
cache=$top/build/package-test
root=$cache/$suite
name=$(debian_name "$suite")
mkdir -p "$out"
out=$(realpath "$out")

note() { echo "package-test: $name: [$SECONDS s] $*"; }
fail() {
  echo "package-test: $name: $*" >&2
  exit 1
}

debian_up "$suite" "$root" "$cache/$suite-archives" "$out/debootstrap.log" || fail "cannot make a clean $name"
note "a clean $name unpacked in $root"
mkdir -p "$root/mnt/package"
mount --bind "$(dirname "$deb")" "$root/mnt/package"
mount -o remount,bind,ro "$root/mnt/package"

in_system() { in_debian "$root" "$@"; }
apt_log=$out/apt.log
: >"$apt_log"
apt_get() {
  if ! in_system apt-get -q -y -o Dpkg::Use-Pty=0 "$@" >>"$apt_log" 2>&1; then
    tail -n 30 "$apt_log" >&2
    fail "apt-get $* failed (log: $apt_log)"
  fi
}

# The install, as a user does it; only the package's own dependencies, so
# that it is they that make it work.
apt_get update
note "installing $(basename "$deb") with apt-get"
in_system sh -c "cd /mnt/package && apt-get -q -y -o Dpkg::Use-Pty=0 install --no-install-recommends ./$(basename "$deb")" \
  >>"$apt_log" 2>&1 || { tail -n 30 "$apt_log" >&2; fail "apt-get install ./$(basename "$deb") failed (log: $apt_log)"; }
# shellcheck disable=SC2016 # dpkg-query's own fields
status=$(in_system dpkg-query -W -f='${Status} ${Version}' strikeloom)
[[ $status == "install ok installed $version-"* ]] || fail "after the install: $status"
# shellcheck disable=SC2016
note "installed: strikeloom $(in_system dpkg-query -W -f='${Version}' strikeloom), with $(grep -c '^Setting up ' "$apt_log") packages set up"
in_system dpkg -L strikeloom >"$out/installed-files.txt"

# The programs, as installed.
for program in strikeloom strikeloom-console; do
  said=$(in_system "$program" --version)
  [[ $said == "$program $version" ]] || fail "$program --version said \"$said\", not \"$program $version\""
done
note "--version: strikeloom $version, strikeloom-console $version"
ready='{"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,"intervalMs":102.0408163265306,"message":"Ready"}'
answer=$(printf '%s\n' '{"cmd":"get_status"}' | in_system strikeloom-console --backend null 2>"$out/console.err")
[[ $answer == "$ready" ]] || fail "strikeloom-console answered get_status with \"$answer\", not the Ready record"
grep -qx 'strikeloom-console: using the null backend' "$out/console.err" ||
  fail "strikeloom-console did not say which backend runs: $(cat "$out/console.err")"
note "strikeloom-console --backend null: get_status answered with the Ready record"

# The window, under a private Xvfb of the system's own.
apt_get install --no-install-recommends xvfb xdotool
cp "$here/window-check.sh" "$root/tmp/window-check.sh"
if ! unshare --net chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  /bin/bash /tmp/window-check.sh >"$out/window-check.log" 2>&1; then
  cat "$out/window-check.log" >&2
  fail "the window check failed"
fi
sed -n 's/^window-check: /package-test: window: /p' "$out/window-check.log"
cp "$root/tmp/window/program.log" "$out/program.log"
read -r x y width height <"$root/tmp/window/geometry"
dark=$(node "$here/xwd-to-png.mjs" "$root/tmp/window/dark.xwd" "$out/dark.png" "$x" "$y" "$width" "$height")
light=$(node "$here/xwd-to-png.mjs" "$root/tmp/window/light.xwd" "$out/light.png" "$x" "$y" "$width" "$height")
# The dark theme's base is near black, the light theme's near white.
awk -v dark="$dark" -v light="$light" 'BEGIN { exit !(dark < 80 && light > 170) }' ||
  fail "the screenshots' mean luminance is $dark (dark) and $light (light): the themes did not show"
note "screenshots: $out/dark.png (mean luminance $dark), $out/light.png ($light)"

# The purge, and the packages it alone brought.
apt_get purge strikeloom
apt_get autoremove --purge
# shellcheck disable=SC2016
status=$(in_system dpkg-query -W -f='${Status}' strikeloom 2>/dev/null || true)
[[ -z $status || $status == *not-installed ]] || fail "after the purge, dpkg says: $status"
left=()
while read -r path; do
  [[ $path == /. ]] && continue
  if [[ -L $root$path || -f $root$path ]]; then
    left+=("$path")
  elif [[ -d $root$path ]] && [[ -z $(ls -A "$root$path") ]] && ! in_system dpkg-query -S "$path" >/dev/null 2>&1; then
    left+=("$path/ (an empty folder no package owns)")
  fi
done <"$out/installed-files.txt"
((${#left[@]} == 0)) || fail "left after the purge: ${left[*]}"
note "purged: none of the $(wc -l <"$out/installed-files.txt") paths it installed is left"
