# shellcheck shell=bash
# Stock Debian systems for the tests, as root: Debian 12 (bookworm) and
# Debian 13 (trixie), each made by `debootstrap --variant=minbase` once from
# the machine's Debian mirror and kept as a tarball under
# build/debian-systems/, then unpacked afresh into memory for every run.
# Source it; it defines:
#
#   debian_name SUITE              "Debian 12 (bookworm)"
#   debian_unpack SUITE ROOT LOG   a fresh system in ROOT (a tmpfs), its apt
#                                  sources the mirror's SUITE, SUITE-updates
#                                  and SUITE-security; debootstrap's output
#                                  goes to LOG when the tarball is made
#   debian_mount ROOT ARCHIVES     /proc, /sys, /dev and apt's archive folder
#                                  (ARCHIVES, kept for the next run)
#   debian_up SUITE ROOT ARCHIVES LOG
#                                  both, and debian_release of ROOT when the
#                                  script exits, also by SIGINT, SIGTERM or
#                                  SIGHUP (with 128 + the signal); first it
#                                  releases what a killed run left at ROOT
#   debian_release_on_exit ROOT    that trap alone
#   debian_in_background COMMAND...
#                                  runs COMMAND and waits for it so that a
#                                  signal's trap runs at once (bash runs one
#                                  only when a command in the foreground ends)
#   in_debian ROOT COMMAND...      runs COMMAND there, with a clean environment
#   debian_release ROOT            ends what still runs there and unmounts
#                                  everything mounted into it
#   debian_remove ROOT             releases and removes it
#   debian_release_stale ROOT      releases ROOT if a run that has ended left
#                                  its system mounted there (its tmpfs is
#                                  named strikeloom-debian-PID, PID the run's);
#                                  fails while that run still runs
#
# The system is made the way a user's is: nothing but the distribution's own
# packages. It only also trusts the certificate authorities this machine's
# administrator added (/usr/local/share/ca-certificates/), as a user's
# machine on this network would, and it never starts a service.

debian_cache=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)/build/debian-systems

debian_name() {
  case $1 in
    bookworm) echo "Debian 12 (bookworm)" ;;
    trixie) echo "Debian 13 (trixie)" ;;
    *) echo "Debian $1" ;;
  esac
}

# The machine's Debian mirrors, as "URI SUITE" lines from its apt sources
# (deb822 .sources files and one-line .list files).
debian_apt_sources() {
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

# The mirror of Debian's archive and of its security updates: the ones the
# machine uses for its own release (a mirror serves every release), else
# Debian's own.
debian_mirrors() {
  local sources
  sources=$(debian_apt_sources)
  debian_mirror=$(awk '$2 ~ /^(bookworm|trixie|forky|sid|stable|testing|unstable)$/ { print $1; exit }' <<<"$sources")
  debian_security=$(awk '$2 ~ /-security$/ { print $1; exit }' <<<"$sources")
  debian_mirror=${debian_mirror:-http://deb.debian.org/debian}
  debian_security=${debian_security:-http://deb.debian.org/debian-security}
}

# The mount points under a folder, deepest first.
debian_mounts_under() {
  awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

debian_release() {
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
  done < <(debian_mounts_under "$dir")
  if [[ -n $(debian_mounts_under "$dir") ]]; then
    echo "cannot unmount everything under $dir" >&2
    return 1
  fi
}

debian_remove() {
  debian_release "$1" || return 1
  rm -rf --one-file-system "$1"
}

# The tmpfs of a system is named after the run that mounted it, so that a
# later run can tell one left by a run that was killed (it holds its memory
# until it is unmounted) from one in use.
debian_tmpfs_name=strikeloom-debian-$$

# The name of the tmpfs mounted right at a folder, if one is.
debian_tmpfs_at() {
  awk -v dir="$1" '$5 == dir { for (i = 7; i < NF; i++) if ($i == "-") { print $(i + 2); exit } }' /proc/self/mountinfo
}

debian_release_stale() {
  local dir=$1 name owner
  name=$(debian_tmpfs_at "$dir")
  [[ $name == strikeloom-debian-* ]] || return 0
  owner=${name#strikeloom-debian-}
  [[ $owner == "$$" ]] && return 0
  if [[ $owner =~ ^[0-9]+$ ]] && kill -0 "$owner" 2>/dev/null; then
    echo "$dir is the system of a run that still runs (pid $owner)" >&2
    return 1
  fi
  echo "releasing the system a killed run (pid $owner) left at $dir"
  debian_release "$dir"
}

# An empty folder for a system, in memory: a system lives for one run, and
# unpacking and installing hundreds of packages onto a disk that other
# builds share would take most of the run. The size is a limit, not a
# reservation.
debian_fresh_folder() {
  debian_release_stale "$1" || return 1
  debian_remove "$1" || return 1
  mkdir -p "$1"
  mount -t tmpfs -o size=12g,mode=0755 "$debian_tmpfs_name" "$1"
}

# The tarball of SUITE's minimal system, made once (two runs at a time wait
# for each other here).
debian_tarball() {
  local suite=$1 log=$2 tarball key work status=0
  tarball=$debian_cache/$suite-minbase.tar
  key="debootstrap --variant=minbase $suite $debian_mirror"
  mkdir -p "$debian_cache"
  exec {lock}>"$debian_cache/$suite.lock"
  flock "$lock"
  if [[ ! -f $tarball || $(cat "$tarball.key" 2>/dev/null) != "$key" ]]; then
    work=$debian_cache/$suite-bootstrap
    debian_fresh_folder "$work" || status=1
    # In two stages, so that dpkg in the second may skip its syncs.
    if ((status == 0)) && ! { debootstrap --variant=minbase --foreign "$suite" "$work" "$debian_mirror" &&
      echo force-unsafe-io >"$work/etc/dpkg/dpkg.cfg.d/unsafe-io" &&
      chroot "$work" /debootstrap/debootstrap --second-stage &&
      rm "$work/etc/dpkg/dpkg.cfg.d/unsafe-io"; } >"$log" 2>&1; then
      tail -n 30 "$log" >&2
      echo "debootstrap of $suite failed (log: $log)" >&2
      status=1
    fi
    if ((status == 0)); then
      tar --numeric-owner -C "$work" -cf "$tarball.part" . && mv "$tarball.part" "$tarball" &&
        echo "$key" >"$tarball.key" || status=1
    fi
    debian_remove "$work" || status=1
  fi
  exec {lock}>&-
  return $status
}

debian_unpack() {
  local suite=$1 root=$2 log=$3
  debian_mirrors
  debian_tarball "$suite" "$log" || return 1
  debian_fresh_folder "$root" || return 1
  tar --numeric-owner -C "$root" -xpf "$debian_cache/$suite-minbase.tar" || return 1

  rm -f "$root/etc/apt/sources.list"
  cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $debian_mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $debian_security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  # The system lives for one run and is never booted: dpkg need not sync
  # every file it writes, apt needs no translated package descriptions, and
  # no service starts.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
  echo 'Acquire::Languages "none";' >"$root/etc/apt/apt.conf.d/90no-translations"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 0755 "$root/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # ca-certificates takes these in when it is installed.
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  fi
}

debian_mount() {
  local root=$1 archives=$2
  mkdir -p "$archives/partial"
  mount -t proc proc "$root/proc" &&
    mount -t sysfs sysfs "$root/sys" &&
    mount --rbind /dev "$root/dev" &&
    mount --make-rslave "$root/dev" &&
    mount --bind "$archives" "$root/var/cache/apt/archives"
}

in_debian() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

debian_release_on_exit() {
  # shellcheck disable=SC2064 # the folder as it is now
  trap "debian_release '$1'" EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

debian_up() {
  local suite=$1 root=$2 archives=$3 log=$4
  debian_release_stale "$root" || return 1
  debian_release_on_exit "$root"
  debian_unpack "$suite" "$root" "$log" && debian_mount "$root" "$archives"
}

debian_in_background() {
  "$@" &
  wait "$!"
}
