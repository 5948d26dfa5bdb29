#!/usr/bin/env bash
# Makes the Debian package from a release build: installs what is missing
# (tools/setup.sh), builds its own tree build/package/ with Debian's
# hardening flags, for /usr (so the program's private module goes to
# /usr/lib/<multiarch>/strikeloom), runs cpack there and prints the path of
# the .deb.
#   tools/package.sh            build/package/package/strikeloom_<version>_amd64.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh >&2

# The flags Debian builds its packages with (dpkg-buildflags), with every
# hardening feature; the release build's own -O3 comes after their -O2, and the
# package carries no debugging information.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export DEB_CFLAGS_MAINT_STRIP="-g" DEB_CXXFLAGS_MAINT_STRIP="-g"
tools/build.sh package -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >&2

rm -f build/package/package/strikeloom_*.deb
(cd build/package && cpack -G DEB) >&2
debs=(build/package/package/strikeloom_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "package: cpack made no single strikeloom_*.deb in build/package/package/" >&2
  exit 1
fi
echo "$top/${debs[0]}"
