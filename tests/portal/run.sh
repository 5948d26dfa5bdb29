#!/usr/bin/env bash
# The headless GNOME session's test (gnome-session.sh) inside a Debian
# system of its own, as root:
#   tests/portal/run.sh SUITE CONSOLE TOOLS ARTIFACTS [SCRIPT]
# SCRIPT (gnome-session.sh by default) runs there with CONSOLE TOOLS
# ARTIFACTS, in the session that tests/portal/session-lib.sh makes.
# The desktop's packages (tests/portal/packages.txt) go into that system,
# never onto the machine: installed there, xdg-desktop-portal would be
# started on every private session bus the other tests make, and mount its
# document store in their folders. The system is a minimal one
# (tools/debian-system.sh) with those packages installed, kept as a tarball
# under build/portal-system/ until the list changes, and unpacked afresh
# into memory for every run; the checkout is seen there at its own path.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd -P)
# shellcheck source-path=SCRIPTDIR source=../../tools/debian-system.sh
source "$top/tools/debian-system.sh"
suite=$1 console=$2 tools=$3 script=${5:-$top/tests/portal/gnome-session.sh}
mkdir -p "$4"
out=$(realpath "$4")
rm -rf "${out:?}"/*
cache=$top/build/portal-system
root=$cache/$suite
tarball=$cache/$suite-desktop.tar
key="$(debian_name "$suite") $(sha256sum "$top/tests/portal/packages.txt" | cut -d' ' -f1)"
mkdir -p "$cache"
trap 'debian_release "$root"' EXIT

if [[ -f $tarball && $(cat "$tarball.key" 2>/dev/null) == "$key" ]]; then
  debian_fresh_folder "$root"
  tar --numeric-owner -C "$root" -xpf "$tarball"
  mkdir -p "$root/proc" "$root/sys" "$root/dev"
  debian_mount "$root" "$cache/$suite-archives"
else
  debian_unpack "$suite" "$root" "$out/debootstrap.log"
  debian_mount "$root" "$cache/$suite-archives"
  in_debian "$root" apt-get update >"$out/install.log" 2>&1
  # shellcheck disable=SC2046 # one package a word
  in_debian "$root" apt-get install -y --no-install-recommends \
    $(sed -e 's/#.*//' "$top/tests/portal/packages.txt") >>"$out/install.log" 2>&1 ||
    { tail -n 30 "$out/install.log" >&2 && exit 1; }
  in_debian "$root" apt-get clean
  umount "$root/var/cache/apt/archives"
  tar --numeric-owner -C "$root" --exclude='./proc/*' --exclude='./sys/*' --exclude='./dev/*' -cf "$tarball.part" . &&
    mv "$tarball.part" "$tarball" && echo "$key" >"$tarball.key"
  mount --bind "$cache/$suite-archives" "$root/var/cache/apt/archives"
fi
mkdir -p "$root$top"
mount --bind "$top" "$root$top"
in_debian "$root" bash "$script" "$console" "$tools" "$out"
