# The engine's tests under ThreadSanitizer.
set -euo pipefail
tools/build.sh tsan -DSTRIKELOOM_ENGINE_ONLY=ON -DSTRIKELOOM_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build/tsan -L engine --output-on-failure
