#!/usr/bin/env bash
# Checks the C++ sources with the formatter and the linter, or applies them.
#
# Usage: tools/lint.sh [--fix] [format] [tidy]     (neither names both)
#   format  clang-format (.clang-format) over our C++ files in src/, tests/,
#           bench/ and tools/: fails on any file it would change
#   tidy    clang-tidy (.clang-tidy) over our .cpp files with build/main's
#           compile database (tools/tidy.py; configures build/main first)
#   --fix   rewrites the files instead: clang-format -i, clang-tidy's fixes
#
# STRIKELOOM_JOBS sets how many files clang-tidy checks at once (default: the
# number of processors).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

fix=
what=()
for arg in "$@"; do
  case $arg in
    --fix) fix=1 ;;
    format | tidy) what+=("$arg") ;;
    *) echo "usage: tools/lint.sh [--fix] [format] [tidy]" >&2; exit 2 ;;
  esac
done
((${#what[@]})) || what=(format tidy)

find_tool() {
  command -v "$1" || command -v "$1-14" || { echo "lint: $1 is not installed (Debian package $1)" >&2; exit 1; }
}

# The project's C++ files: tracked ones in a checkout, else all of them.
cpp_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
      'tools/*.cpp' 'tools/*.h'
  else
    find src tests bench tools -name '*.cpp' -o -name '*.h' | sort
  fi
}

status=0
for step in "${what[@]}"; do
  case $step in
    format)
      clang_format=$(find_tool clang-format)
      mapfile -t files < <(cpp_files)
      if [[ -n $fix ]]; then
        "$clang_format" -i "${files[@]}"
        echo "format: formatted ${#files[@]} files"
      else
        out=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1) || status=1
        if [[ -n $out ]]; then
          printf '%s\n' "$out"
          places=$(grep -c 'code should be clang-formatted' <<<"$out")
          changed=$(grep -oE '^[^:]+\.(cpp|h):' <<<"$out" | sort -u | wc -l)
          echo "format: $places places in $changed of ${#files[@]} files are not formatted" \
            "(tools/lint.sh --fix format formats them)"
        else
          echo "format: ${#files[@]} files formatted"
        fi
      fi
      ;;
    tidy)
      find_tool clang-tidy >/dev/null
      cmake --preset main >/dev/null
      tools/tidy.py build/main --jobs "${STRIKELOOM_JOBS:-$(nproc)}" ${fix:+--fix} || status=1
      ;;
  esac
done
exit $status
