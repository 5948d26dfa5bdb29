# The Wayland session in a virtual machine (QEMU, Debian's own kernel, this
# machine's files): a native Wayland window under sway receives the clicks
# and keys of uinput devices, a 1 ms tap shows on the keyboard's evdev node,
# grim takes a screenshot. Logs and the screenshot land in
# test-artifacts/vm/smoke/.
set -euo pipefail
tests/vm/run-in-vm.sh tests/vm/smoke.sh test-artifacts/vm/smoke
