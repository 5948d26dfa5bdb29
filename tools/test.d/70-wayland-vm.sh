# The Wayland session in a virtual machine (QEMU, Debian's own kernel, this
# machine's files), booted once for three scripts in turn: smoke.sh (a native
# Wayland window under sway receives the clicks and keys of uinput devices, a
# 1 ms tap shows on the keyboard's evdev node, grim takes a screenshot);
# wayland-console.sh (strikeloom-console on the wayland backend clicks and
# types into such a window, started and stopped by a 1 ms tap of the hotkey,
# and leaves nothing held after a stop or SIGTERM); wayland-window.sh (the
# program's window as a Wayland client beside such a window: F6 starts and
# stops clicks there, nothing is held after a stop or SIGTERM, and grim
# shows both windows). Logs and screenshots land in test-artifacts/vm/wayland/.
set -euo pipefail

# The whole program, in a tree of its own (the release step builds in
# build/release/ at the same time).
cmake -S . -B build/vm -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKELOOM_TESTS=OFF >/dev/null
cmake --build build/vm --target strikeloom strikeloom-console | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }

# WebKit wants two CPUs and 2 GiB under emulation.
VM_CPUS=2 VM_MEMORY=2048 VM_SCRIPT_TIMEOUT=300 tests/vm/run-in-vm.sh tests/vm/in-turn.sh test-artifacts/vm/wayland \
  tests/vm/smoke.sh \
  "tests/vm/wayland-console.sh $PWD/build/vm/src/strikeloom-console" \
  "tests/vm/wayland-window.sh $PWD/build/vm/src/main/strikeloom"
