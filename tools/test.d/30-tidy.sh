#!/usr/bin/env bash
# clang-tidy's checks (.clang-tidy) over the .cpp files of the program, the
# benchmarks and the tools (`tools/lint.sh tidy` also checks the tests'
# files; they are left out here, where they would take as long again), with
# the clang-tidy version the sources are kept to: where this system cannot
# have it, the step says so and is skipped (tools/llvm-tool.sh).
set -euo pipefail
clang_tidy=$(tools/llvm-tool.sh clang-tidy) || exit
cmake --preset main >/dev/null
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'bench/*.cpp' 'tools/*.cpp' 2>/dev/null ||
  find src bench tools -name '*.cpp')
tools/tidy.py build/main --clang-tidy "$clang_tidy" --jobs "${STRIKELOOM_JOBS:-$(nproc)}" "${files[@]}"
