# clang-tidy's checks (.clang-tidy) over the .cpp files of the program, the
# benchmarks and the tools (`tools/lint.sh tidy` also checks the tests'
# files; they are left out here, where they would take as long again).
set -euo pipefail
cmake --preset main >/dev/null
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'bench/*.cpp' 'tools/*.cpp' 2>/dev/null ||
  find src bench tools -name '*.cpp')
tools/tidy.py build/main --jobs "${STRIKELOOM_JOBS:-$(nproc)}" "${files[@]}"
