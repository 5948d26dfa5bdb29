#!/usr/bin/env bash
# Installs the package on a clean Debian 12 and takes it away again, as root:
#   tools/package-test/clean-system.sh DEB VERSION ARTIFACTS
# A minimal Debian 12 (debootstrap --variant=minbase bookworm, from the
# machine's own Debian mirror) is made once and kept as a tarball under
# build/package-test/; every run unpacks it afresh into build/package-test/root
# and installs the package there with apt-get, which fetches its dependencies
# (downloaded packages are kept in build/package-test/apt-archives/ for the
# next run). Then, in that system: --version of both programs, a status
# check through the console, the window under a private Xvfb until its page
# has its first status (window-check.sh, with screenshots of both themes),
# and the purge, after which nothing the package installed may be left.
set -euo pipefail
deb=$(realpath "$1")
version=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd -P)
cache=$top/build/package-test
root=$cache/root
mkdir -p "$cache/apt-archives/partial" "$out"
out=$(realpath "$out")

note() { echo "package-test: [$SECONDS s] $*"; }
fail() {
  echo "package-test: $*" >&2
  exit 1
}

# The machine's Debian mirrors, as "URI SUITE" lines from its apt sources
# (deb822 .sources files and one-line .list files).
apt_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk '
      function flush(  n, m, i, j, u, s) {
        if (uris != "" && suites != "" && types ~ /(^| )deb( |$)/ && !off) {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j]
        }
        uris = suites = types = ""; off = 0
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      tolower($1) == "types:" { $1 = ""; types = $0 }
      tolower($1) == "uris:" { $1 = ""; uris = $0 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 }
      tolower($1) == "enabled:" && tolower($2) == "no" { off = 1 }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ } print $i, $(i + 1) }' "$file"
  done
}
mirror_for() { apt_sources | awk -v suite="$1" '$2 == suite { print $1; exit }'; }
mirror=$(mirror_for bookworm)
mirror=${mirror:-http://deb.debian.org/debian}
security=$(mirror_for bookworm-security)
security=${security:-http://deb.debian.org/debian-security}

# The mount points under a folder, deepest first.
mounts_under() {
  awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
# Ends what still runs in the system (only this script starts anything
# there) and unmounts everything mounted into it.
release() {
  local dir=$1 proc pid left
  for proc in /proc/[0-9]*; do
    if [[ $(readlink "$proc/root" 2>/dev/null) == "$dir" ]]; then
      pid=${proc#/proc/}
      kill -KILL "$pid" 2>/dev/null || true
      while [[ -e $proc ]] && [[ $(awk '{ print $3 }' "$proc/stat" 2>/dev/null) != Z ]]; do sleep 0.1; done
    fi
  done
  while read -r left; do
    [[ -n $left ]] && { umount "$left" 2>/dev/null || umount -l "$left"; }
  done < <(mounts_under "$dir")
  [[ -z $(mounts_under "$dir") ]] || fail "cannot unmount everything under $dir"
}
# Removes a system folder, never while anything is mounted into it.
remove_system() {
  release "$1"
  rm -rf --one-file-system "$1"
}
# An empty folder for a system, in memory: the system lives for one run,
# and unpacking and installing hundreds of packages onto a disk that other
# builds share would take most of the run.
fresh_folder() {
  remove_system "$1"
  mkdir -p "$1"
  mount -t tmpfs -o size=4g,mode=0755 strikeloom-package-test "$1"
}
trap 'release "$root"; release "$cache/bootstrap"' EXIT

# The clean system: made by debootstrap once, unpacked afresh every run.
tarball=$cache/bookworm-minbase.tar
key="debootstrap --variant=minbase bookworm $mirror"
if [[ ! -f $tarball || $(cat "$tarball.key" 2>/dev/null) != "$key" ]]; then
  note "making a minimal Debian 12 with debootstrap from $mirror"
  fresh_folder "$cache/bootstrap"
  # In two stages, so that dpkg in the second may skip its syncs (see below).
  if ! { debootstrap --variant=minbase --foreign bookworm "$cache/bootstrap" "$mirror" &&
    echo force-unsafe-io >"$cache/bootstrap/etc/dpkg/dpkg.cfg.d/unsafe-io" &&
    chroot "$cache/bootstrap" /debootstrap/debootstrap --second-stage &&
    rm "$cache/bootstrap/etc/dpkg/dpkg.cfg.d/unsafe-io"; } >"$out/debootstrap.log" 2>&1; then
    tail -n 30 "$out/debootstrap.log" >&2
    remove_system "$cache/bootstrap"
    fail "debootstrap failed (log: $out/debootstrap.log)"
  fi
  tar --numeric-owner -C "$cache/bootstrap" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  echo "$key" >"$tarball.key"
  remove_system "$cache/bootstrap"
fi
fresh_folder "$root"
tar --numeric-owner -C "$root" -xpf "$tarball"
note "a clean Debian 12 unpacked in $root"

# Its apt sources: the machine's mirrors, with the updates and security
# suites that the machine's own libraries, and so the package's computed
# dependencies, may come from. No service starts in it.
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
# The system lives for one run and is never booted: dpkg need not sync every
# file it writes, and apt needs no translated package descriptions.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
echo 'Acquire::Languages "none";' >"$root/etc/apt/apt.conf.d/90no-translations"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
mkdir -p "$root/mnt/package"
mount --bind "$(dirname "$deb")" "$root/mnt/package"
mount -o remount,bind,ro "$root/mnt/package"

in_system() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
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
