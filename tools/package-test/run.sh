#!/usr/bin/env bash
# The package, proven: made from its own release tree (tools/package.sh), checked
# as it is (its fields and files, lintian, desktop-file-validate, appstreamcli),
# then installed on a clean Debian 12 and on a clean Debian 13, both at once,
# and purged again (clean-system.sh, as root: through sudo when not root;
# each release's logs and screenshots land in ARTIFACTS/debian-12/ and
# ARTIFACTS/debian-13/).
#   tools/package-test/run.sh [ARTIFACTS]     (default test-artifacts/package)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=${1:-$top/test-artifacts/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out"/*.log "$out"/*.png "$out"/*.txt "$out"/*.err "$out"/debian-*
cd "$top"

note() { echo "package-test: $*"; }
fail() {
  echo "package-test: $*" >&2
  exit 1
}

deb=$(tools/package.sh 2>"$out/package.log") || { tail -n 30 "$out/package.log" >&2; fail "tools/package.sh failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
[[ -n $version ]] || fail "build/package/CMakeCache.txt names no project version"
note "made $deb"

# Its name and fields: the project's version with the Debian revision.
field() { dpkg-deb -f "$deb" "$1"; }
package_version=$(field Version)
[[ $(field Package) == strikeloom && $(field Architecture) == amd64 && $package_version == "$version"-* ]] ||
  fail "the package is $(field Package) $package_version $(field Architecture), not strikeloom $version-* amd64"
[[ $(basename "$deb") == "strikeloom_${package_version}_amd64.deb" ]] || fail "the file is named $(basename "$deb")"
[[ -n $(field Depends) ]] || fail "the package has no Depends"
note "Depends: $(field Depends)"

# Its files: exactly these, owned by root, 0755 for folders and programs and
# 0644 for the rest.
expected=(
  ./usr/bin/strikeloom
  ./usr/bin/strikeloom-console
  ./usr/lib/x86_64-linux-gnu/strikeloom/libstrikeloom-page.so
  ./usr/lib/x86_64-linux-gnu/strikeloom/libstrikeloom-egl-none.so
  ./usr/lib/x86_64-linux-gnu/strikeloom/egl-none.json
  ./usr/lib/udev/rules.d/70-strikeloom-uinput.rules
  ./usr/share/libinput/90-strikeloom.quirks
  ./usr/share/applications/app.strikeloom.Strikeloom.desktop
  ./usr/share/doc/strikeloom/changelog.Debian.gz
  ./usr/share/doc/strikeloom/copyright
  ./usr/share/lintian/overrides/strikeloom
  ./usr/share/man/man1/strikeloom-console.1.gz
  ./usr/share/man/man1/strikeloom.1.gz
  ./usr/share/metainfo/app.strikeloom.Strikeloom.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/app.strikeloom.Strikeloom.svg
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/app.strikeloom.Strikeloom.png")
done
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
if [[ $files != "$(printf '%s\n' "${expected[@]}" | sort)" ]]; then
  diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$files") >&2 || true
  fail "the package's files differ from the list above (< expected, > packed)"
fi
wrong=$(awk '
  $2 != "root/root" { print; next }
  $1 ~ /^d/ { if ($1 != "drwxr-xr-x") print; next }
  $6 ~ /^\.\/usr\/bin\// { if ($1 != "-rwxr-xr-x") print; next }
  $1 != "-rw-r--r--" { print }' <<<"$listing")
[[ -z $wrong ]] || fail "owner or mode is wrong for: $wrong"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for program in strikeloom strikeloom-console; do
  sections=$(readelf -S -W "$unpacked/usr/bin/$program")
  if grep -qE ' \.(symtab|comment|debug_[a-z]+) ' <<<"$sections"; then
    fail "$program is not stripped as Debian strips: $(grep -oE ' \.(symtab|comment|debug_[a-z]+) ' <<<"$sections" | xargs)"
  fi
done
note "files: ${#expected[@]}, owned by root, modes 0755/0644, programs stripped"

# Lintian: no error and no warning (the package carries an override, with
# its reason, for each warning it leaves; they are shown as O: lines).
lintian --allow-root --display-level '>=warning' --show-overrides "$deb" >"$out/lintian.log" 2>&1 || true
if grep -q '^[EW]: ' "$out/lintian.log" || ! grep -q '^O: ' "$out/lintian.log"; then
  cat "$out/lintian.log" >&2
  fail "lintian found errors or warnings (or did not run)"
fi
note "lintian: no error or warning; overridden: $(sed -n 's/^O: strikeloom: //p' "$out/lintian.log" | cut -d' ' -f1 | sort -u | xargs)"

# The desktop entry and the metainfo as installed, with the project's version.
desktop=$unpacked/usr/share/applications/app.strikeloom.Strikeloom.desktop
metainfo=$unpacked/usr/share/metainfo/app.strikeloom.Strikeloom.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate found faults in the desktop entry"
appstreamcli validate --pedantic --no-net "$metainfo" >"$out/appstream.log" 2>&1 ||
  { cat "$out/appstream.log" >&2; fail "appstreamcli found faults in the metainfo"; }
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -qx "X-Strikeloom-Version=$version" "$desktop" || fail "the desktop entry names another version"
note "desktop-file-validate: clean; appstreamcli validate --pedantic: $(tail -n 1 "$out/appstream.log")"

# The page packed into the program (built in the package's tree) shows the
# version in its credit line.
grep -qF "Strikeloom v$version - Made by the Strikeloom developers." build/package/src/main/page/assets/*.js ||
  fail "the built page's credit line does not show v$version"

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
declare -A pid_of=()
for release in bookworm:12 trixie:13; do
  suite=${release%:*}
  mkdir -p "$out/debian-${release#*:}"
  "${sudo[@]}" "$here/clean-system.sh" "$suite" "$deb" "$version" "$out/debian-${release#*:}" \
    >"$out/debian-${release#*:}.log" 2>&1 &
  pid_of[$suite]=$!
done
failed=()
for release in bookworm:12 trixie:13; do
  suite=${release%:*}
  wait "${pid_of[$suite]}" || failed+=("Debian ${release#*:}")
  cat "$out/debian-${release#*:}.log"
done
((${#failed[@]} == 0)) || fail "the package failed on a clean ${failed[*]}"
