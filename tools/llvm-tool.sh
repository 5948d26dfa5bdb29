#!/usr/bin/env bash
# Prints the path of clang-format or clang-tidy at the version the sources
# are formatted and checked with. Another version formats and warns
# differently (a newer clang-format moves code that 14 left alone, a newer
# clang-tidy brings new checks), so neither check runs with one.
#
#   tools/llvm-tool.sh clang-format|clang-tidy
#
# Exit status: 0 with the path on standard output; 1 when that version is
# not installed but the system's package archive has it (tools/setup.sh
# installs it); 77 when this system cannot install it (Debian 13 carries only
# newer ones): the check is left out, and standard error says so.
set -euo pipefail
version=14
name=$1

major() { [[ $("$1" --version 2>/dev/null) =~ version\ ([0-9]+)\. ]] && echo "${BASH_REMATCH[1]}"; }

for candidate in "$name-$version" "$name"; do
  path=$(command -v "$candidate") || continue
  if [[ $(major "$path") == "$version" ]]; then
    echo "$path"
    exit 0
  fi
done
candidate=$(apt-cache policy "$name-$version" 2>/dev/null | sed -n 's/^  Candidate: //p')
if [[ -n $candidate && $candidate != "(none)" ]]; then
  echo "$name $version is not installed: tools/setup.sh installs it (Debian package $name-$version)" >&2
  exit 1
fi
other=
if command -v "$name" >/dev/null; then other=" (it has $name $(major "$name"))"; fi
echo "$name $version, the version the sources are kept to, cannot be installed on this system$other:" \
  "left out, as another version would find faults in sources that are right" >&2
exit 77
