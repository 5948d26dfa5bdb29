# clang-tidy's checks (.clang-tidy) over our .cpp files.
set -euo pipefail
tools/lint.sh tidy
