# Everything native: engine, backends, window, console.
set -euo pipefail
tools/build.sh main -DSTRIKELOOM_TESTS=ON -DSTRIKELOOM_ENGINE_ONLY=OFF
ctest --test-dir build/main --output-on-failure
