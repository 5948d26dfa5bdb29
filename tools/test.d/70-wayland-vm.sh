# The Wayland session in a virtual machine (QEMU, Debian's own kernel, this
# machine's files): a native Wayland window under sway receives the clicks
# and keys of uinput devices, a 1 ms tap shows on the keyboard's evdev node,
# grim takes a screenshot; then strikeloom-console on the wayland backend
# clicks and types into such a window, started and stopped by a 1 ms tap of
# the hotkey. Logs and screenshots land in test-artifacts/vm/.
set -euo pipefail
tests/vm/run-in-vm.sh tests/vm/smoke.sh test-artifacts/vm/smoke

# The console alone, in a tree of its own (the release step builds in
# build/release/ at the same time).
cmake -S . -B build/vm-console -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKELOOM_ENGINE_ONLY=ON \
  -DSTRIKELOOM_TESTS=OFF >/dev/null
cmake --build build/vm-console --target strikeloom-console | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }
tests/vm/run-in-vm.sh tests/vm/wayland-console.sh test-artifacts/vm/wayland-console \
  "$PWD/build/vm-console/src/strikeloom-console"
