#!/usr/bin/env bash
# What a native Wayland window receives from strikeloom-console on the
# wayland backend, and from ydotool beside it in the same run, inside the
# test VM (tests/vm/run-in-vm.sh: QEMU with software emulation, sway
# headless): the rate at 100 and 1000 clicks per second, and the hotkey's
# key-down to first click. bench/wayland-vm-guest.sh says how each is taken.
#
#   bench/wayland-vm.sh [--quick]      # about 4 minutes (two boots); --quick about 2
#
# Builds the console as the VM test does (build/vm-console/, Release, engine
# only); the VM's own tools (tests/vm/tools) read the key times. Needs
# ydotool and ydotoold: tools/setup.sh tools/bench-packages.txt installs them.
# Prints the figures with their conditions (the VM's CPUs and memory, the
# host's load average); the VMs' logs go to build/bench-logs/wayland-vm-*.
#
# Settings: BENCH_VM_SECONDS (seconds' worth of clicks per rate, default 5,
# 2 with --quick), BENCH_VM_TRIALS (hotkey taps, default 50, 10 with
# --quick), and the VM's own (VM_CPUS, VM_MEMORY, VM_SCRIPT_TIMEOUT, here
# 900 s unless set: see tests/vm/README.md). docs/benchmarks/wayland.md has
# the figures and what they mean.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

quick=
case ${1:-} in
  --quick) quick=1 ;;
  '') ;;
  *) echo "usage: bench/wayland-vm.sh [--quick]" >&2; exit 2 ;;
esac
seconds=${BENCH_VM_SECONDS:-${quick:+2}}
seconds=${seconds:-5}
trials=${BENCH_VM_TRIALS:-${quick:+10}}
trials=${trials:-50}
export VM_SCRIPT_TIMEOUT=${VM_SCRIPT_TIMEOUT:-900}
cpus=${VM_CPUS:-1}
memory=${VM_MEMORY:-1024}

for tool in ydotool ydotoold; do
  command -v "$tool" >/dev/null || {
    echo "wayland-vm: $tool is missing: run tools/setup.sh tools/bench-packages.txt" >&2
    exit 1
  }
done

cmake -S . -B build/vm-console -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRIKELOOM_ENGINE_ONLY=ON \
  -DSTRIKELOOM_TESTS=OFF >/dev/null
cmake --build build/vm-console --target strikeloom-console | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }

# Two boots: the session as a desktop with Strikeloom installed has it
# (libinput debounces the buttons of every mouse, ydotoold's virtual one
# included; the program's quirk turns that off for its own virtual mice);
# then with the debouncing off for both programs' virtual mice
# (bench/wayland-vm.quirks), which shows what ydotool itself sends. The
# hotkey is measured in the first.
run() {  # name, hotkey trials, VM settings...
  local hotkey_trials=$2 logs=build/bench-logs/wayland-vm-$1
  shift 2
  env "$@" tests/vm/run-in-vm.sh bench/wayland-vm-guest.sh "$logs" \
    "$top/build/vm-console/src/strikeloom-console" "$seconds" \
    "$hotkey_trials" >"$logs.log" 2>&1 || {
    echo "wayland-vm: the run in the VM failed; see $logs.log" >&2
    tail -n 20 "$logs.log" >&2
    exit 1
  }
}
mkdir -p build/bench-logs
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$SECONDS
run debounced "$trials"
run undebounced 0 VM_LIBINPUT_QUIRKS=bench/wayland-vm.quirks
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Wayland in the test VM, $(date -u '+%Y-%m-%d %H:%M UTC'): sway $(sway --version | cut -d' ' -f3)" \
  "headless, QEMU $(qemu-system-x86_64 --version | sed -n '1s/.*version \([^ ]*\).*/\1/p')" \
  "with software emulation (-accel tcg), $cpus CPU and $memory MiB,"
echo "$(tr -d '\n' <"${VM_CACHE:-build/vm-cache}/kernel.stamp" 2>/dev/null || echo 'Debian 12 kernel');" \
  "libinput $(dpkg-query -W -f='${Version}' libinput10); ydotool $(dpkg-query -W -f='${Version}' ydotool) through ydotoold"
echo "host: $(nproc) processors, load average before: $load_before; after: $load_after;" \
  "both boots $((SECONDS - started)) s"
echo "$seconds s worth of clicks per rate; a rate is (presses − 1) / (last − first press) at the window"
echo
echo "libinput as installed with the program (its quirk: no debouncing for Strikeloom's virtual mice; ydotoold's debounced):"
cat build/bench-logs/wayland-vm-debounced/results.txt
echo
echo "libinput's debouncing off for both virtual mice (bench/wayland-vm.quirks):"
cat build/bench-logs/wayland-vm-undebounced/results.txt
