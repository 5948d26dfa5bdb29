#!/usr/bin/env bash
# Installs what building, running and testing Strikeloom needs on a Debian or
# Ubuntu machine: the missing Debian packages of tools/apt-packages.txt (with
# apt-get, through sudo when not root) and the page's npm packages from its
# lockfile. Safe to run again: it only installs what is missing.
#
#   tools/setup.sh [LIST...]   also the packages of more lists of the same
#                              form, e.g. tools/bench-packages.txt
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# One package a line; a name that ends in "?" is installed where the
# system's package archive has it and left out where it has not (the step
# that needs it says so when it runs).
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$top/tools/apt-packages.txt" "$@")
# What is installed, and what the installed packages provide (a nodejs
# package from elsewhere may provide npm, say).
# shellcheck disable=SC2016 # dpkg-query's own fields
present=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
  awk '$1 == "ii" { $1 = ""; gsub(/\([^)]*\)|,/, " "); print }' | tr -s ' \n' '  ') "
missing=() optional=()
for pkg in "${wanted[@]}"; do
  name=${pkg%\?}
  [[ $present == *" $name "* ]] && continue
  if [[ $pkg == *\? ]]; then optional+=("$name"); else missing+=("$name"); fi
done
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if ((${#missing[@]})); then
  "${sudo[@]}" apt-get update -qq
fi
for name in "${optional[@]}"; do
  candidate=$(apt-cache policy "$name" 2>/dev/null | sed -n 's/^  Candidate: //p')
  if [[ -n $candidate && $candidate != "(none)" ]]; then
    missing+=("$name")
  else
    echo "setup: $name is not in this system's package archive: left out"
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's build and tests need Node.js 18.19 or later: Debian 12 and 13
# and Ubuntu 24.04 have it as their nodejs package.
if [[ -f "$top/web/package.json" ]]; then
  if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 18 || (a === 18 && b >= 19) ? 0 : 1)' 2>/dev/null; then
    echo "setup: the page needs Node.js 18.19 or later (found: $(node --version 2>/dev/null || echo none))." >&2
    echo "setup: a system older than Debian 12 or Ubuntu 24.04 has no such nodejs package." >&2
    exit 1
  fi
fi

if [[ -f "$top/web/package-lock.json" ]]; then
  stamp="$top/web/node_modules/.strikeloom-lock"
  if [[ ! -f "$stamp" ]] || ! cmp -s "$top/web/package-lock.json" "$stamp"; then
    echo "setup: installing the page's npm packages"
    (cd "$top/web" && npm ci --no-audit --no-fund)
    cp "$top/web/package-lock.json" "$stamp"
  fi
fi
