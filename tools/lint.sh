#!/usr/bin/env bash
# Checks the C++ sources with the formatter and the linter, and the shell
# scripts with shellcheck, or applies the first two.
#
# Usage: tools/lint.sh [--fix] [format] [tidy] [shell]     (none names all)
#   format  clang-format (.clang-format) over our C++ files in src/, tests/,
#           bench/ and tools/: fails on any file it would change
#   tidy    clang-tidy (.clang-tidy) over our .cpp files with build/main's
#           compile database (tools/tidy.py; configures build/main first)
#   shell   shellcheck (.shellcheckrc) over every shell script of the tree:
#           the .sh files and the files that start with a shell's #! line
#   --fix   rewrites the files instead: clang-format -i, clang-tidy's fixes
#           (shellcheck only checks)
#
# The first two run at the version the sources are kept to
# (tools/llvm-tool.sh); where this system cannot have it, the check says so
# and is left out, and the exit status is 77 unless another check failed.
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
    format | tidy | shell) what+=("$arg") ;;
    *) echo "usage: tools/lint.sh [--fix] [format] [tidy] [shell]" >&2; exit 2 ;;
  esac
done
((${#what[@]})) || what=(format tidy shell)

# The tool at the version the sources are kept to (tools/llvm-tool.sh), or
# nothing when this system cannot have it: that check is then left out.
find_tool() {
  local code=0
  "$top/tools/llvm-tool.sh" "$1" || code=$?
  ((code == 0 || code == 77)) || exit 1
}
skipped=

# The project's C++ files: tracked ones in a checkout, else all of them.
cpp_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
      'tools/*.cpp' 'tools/*.h'
  else
    find src tests bench tools -name '*.cpp' -o -name '*.h' | sort
  fi
}

# The project's shell scripts: files named *.sh, and files whose first line
# is a #! line of sh, bash or dash (tracked ones in a checkout, else all).
shell_files() {
  local file first
  while IFS= read -r file; do
    [[ -f $file ]] || continue
    if [[ $file == *.sh ]]; then
      printf '%s\n' "$file"
      continue
    fi
    IFS= read -r first <"$file" || true
    [[ $first =~ ^\#!.*[/\ ](sh|bash|dash)([[:space:]]|$) ]] && printf '%s\n' "$file"
  done < <(
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      git ls-files -- ':!:web/node_modules' ':!:build'
    else
      find . \( -path ./.git -o -path ./build -o -path ./test-artifacts -o -path ./web/node_modules \) -prune -o \
        -type f -print | sed 's|^\./||' | sort
    fi
  )
}

status=0
for step in "${what[@]}"; do
  case $step in
    format)
      clang_format=$(find_tool clang-format)
      [[ -n $clang_format ]] || { skipped=1; continue; }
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
      clang_tidy=$(find_tool clang-tidy)
      [[ -n $clang_tidy ]] || { skipped=1; continue; }
      cmake --preset main >/dev/null
      tools/tidy.py build/main --clang-tidy "$clang_tidy" --jobs "${STRIKELOOM_JOBS:-$(nproc)}" ${fix:+--fix} ||
        status=1
      ;;
    shell)
      command -v shellcheck >/dev/null || { echo "shell: shellcheck is not installed (tools/setup.sh)"; exit 1; }
      mapfile -t files < <(shell_files)
      if shellcheck "${files[@]}"; then
        echo "shell: ${#files[@]} scripts pass shellcheck"
      else
        echo "shell: shellcheck finds the faults above in the ${#files[@]} scripts"
        status=1
      fi
      ;;
  esac
done
# 77: nothing failed, and a check was left out (the test command shows it
# as skipped).
if ((status == 0)) && [[ -n $skipped ]]; then exit 77; fi
exit $status
