#!/usr/bin/env bash
# The C++ sources as clang-format (.clang-format) writes them, at the version
# the sources are kept to: where this system cannot have it, that check says
# so and the step is skipped (tools/llvm-tool.sh). And every shell script
# passes shellcheck (.shellcheckrc).
set -euo pipefail
tools/lint.sh format shell
