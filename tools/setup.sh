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

mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$top/tools/apt-packages.txt" "$@")
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's build (Vite) needs Node.js 20.19 or later.
if [[ -f "$top/web/package.json" ]]; then
  if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)' 2>/dev/null; then
    echo "setup: the page needs Node.js 20.19 or later (found: $(node --version 2>/dev/null || echo none))." >&2
    echo "setup: install a newer nodejs package (for example from NodeSource) and run this again." >&2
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
