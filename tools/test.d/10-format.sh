# The C++ sources as clang-format (.clang-format) writes them.
set -euo pipefail
tools/lint.sh format
