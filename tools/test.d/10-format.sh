# The C++ sources as clang-format (.clang-format) writes them, at the version
# the sources are kept to: where this system cannot have it, the step says
# so and is skipped (tools/llvm-tool.sh).
set -euo pipefail
tools/lint.sh format
