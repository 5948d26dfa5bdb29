#!/usr/bin/env bash
# Runs a script inside a QEMU virtual machine (software emulation) with a real
# Wayland session: Debian 12's kernel, the host's files read-only under a
# tmpfs overlay, udev, /dev/uinput and /dev/input, and sway headless with the
# libinput backend. The script runs as an unprivileged user in that session.
#
#   tests/vm/run-in-vm.sh SCRIPT [ARTIFACT_DIR [ARG...]]
#
# Inside, SCRIPT runs from the repository's top folder (through its own
# interpreter when executable, bash otherwise) with ARGs, standard input from
# /dev/null, and WAYLAND_DISPLAY and SWAYSOCK set, plus
#   VM_ARTIFACTS  a folder whose files end up in ARTIFACT_DIR,
#   VM_TOOLS      the folder of the VM tools (vm-listener, vm-input, vm-evread),
#   VM_TOP        the repository's top folder.
# Every host path is the same inside (build trees included); what the
# script left running is ended after it. ARTIFACT_DIR (default
# test-artifacts/vm/NAME) also receives vm-console.log (the serial console),
# vm-sway.log, vm-script.log and vm-status. The exit status is the script's;
# 124 when it ran out of time, 1 when the VM did not bring the session up or
# stopped before the script ended. tests/vm/README.md says more.
#
# Settings: VM_BOOT_TIMEOUT (seconds until the session is up, default 180),
# VM_SCRIPT_TIMEOUT (seconds the script may run, default 180), VM_CPUS
# (default 1), VM_MEMORY (MiB, default 1024), VM_CACHE (build/vm-cache),
# VM_SWAY_DEBUG (1: sway writes its debug log to vm-sway.log), VM_KERNEL_ARGS
# (more for the kernel's command line, e.g. loglevel=7), VM_LIBINPUT_QUIRKS (a
# file that becomes the guest's /etc/libinput/local-overrides.quirks before
# sway starts).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

say() { echo "run-in-vm: $*" >&2; }
die() { say "$*"; exit 1; }

[[ $# -ge 1 ]] || die "usage: tests/vm/run-in-vm.sh SCRIPT [ARTIFACT_DIR [ARG...]]"
[[ -f $1 ]] || die "no script $1"
script=$(realpath "$1")
# The guest mounts its own file systems there.
case $script in /run/* | /dev/* | /proc/* | /sys/*)
  die "the guest cannot see $script: put the script outside /run, /dev, /proc and /sys" ;;
esac
artifacts=$(realpath -m "${2:-$top/test-artifacts/vm/$(basename "$script" .sh)}")
shift $(($# >= 2 ? 2 : 1))
boot_timeout=${VM_BOOT_TIMEOUT:-180}
script_timeout=${VM_SCRIPT_TIMEOUT:-180}
cpus=${VM_CPUS:-1}
memory=${VM_MEMORY:-1024}
cache=${VM_CACHE:-$top/build/vm-cache}
quirks=
if [[ -n ${VM_LIBINPUT_QUIRKS:-} ]]; then
  [[ -f $VM_LIBINPUT_QUIRKS ]] || die "no quirks file $VM_LIBINPUT_QUIRKS"
  quirks=$(realpath "$VM_LIBINPUT_QUIRKS")
fi

for tool in qemu-system-x86_64 busybox sway swaymsg grim cmake ninja dpkg-deb xz; do
  command -v "$tool" >/dev/null || die "$tool is missing: run tools/setup.sh"
done
# The kernel's command line carries the session script's path.
[[ $here != *[[:space:]]* ]] || die "the repository's path must not contain white space: $here"

VM_CACHE=$cache "$here/build-image.sh"
cmake -S "$here/tools" -B "$top/build/vm-tools" -G Ninja >/dev/null
cmake --build "$top/build/vm-tools" | { grep -v -e '^\[' -e '^ninja: no work to do' || true; }

# The artifact folder is the guest's job share: start it empty, but never
# empty a folder this harness did not make.
if [[ -d $artifacts && -n $(ls -A "$artifacts") && ! -f $artifacts/.vm-artifacts ]]; then
  die "$artifacts is not empty and not an artifact folder of this harness"
fi
rm -rf "$artifacts"
mkdir -p "$artifacts"
touch "$artifacts/.vm-artifacts"
{
  printf 'script=%q\n' "$script"
  printf 'args=('
  printf ' %q' "$@"
  printf ' )\n'
  printf 'script_timeout=%q\n' "$script_timeout"
  printf 'tools=%q\n' "$top/build/vm-tools"
  printf 'top=%q\n' "$top"
  printf 'sway_debug=%q\n' "${VM_SWAY_DEBUG:-}"
  printf 'libinput_quirks=%q\n' "$quirks"
} >"$artifacts/.vm-job"

console=$artifacts/vm-console.log
: >"$console"
qemu_pid=
# shellcheck disable=SC2317 # run by the EXIT trap below
cleanup() {
  if [[ -n $qemu_pid ]] && kill -0 "$qemu_pid" 2>/dev/null; then
    kill "$qemu_pid" 2>/dev/null
    wait "$qemu_pid" 2>/dev/null
  fi
  rm -f "$artifacts/.vm-job"
}
# Shows the console's new lines (all of them at the end).
shown=0
show_console() {
  local lines
  lines=$(wc -l <"$console")
  [[ ${1:-} == all ]] && lines=$((lines + 1))
  if ((lines > shown)); then
    sed -n "$((shown + 1)),${lines}p" "$console" | tr -d '\r' | sed 's/^/guest: /'
    shown=$lines
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say "booting $(cat "$cache/kernel.stamp") with $cpus CPU and $memory MiB (software emulation), $(sway --version), for $(basename "$script")"
start=$SECONDS
qemu-system-x86_64 -accel tcg -machine pc -cpu qemu64 -smp "$cpus" -m "$memory" \
  -nodefaults -no-user-config -display none -no-reboot \
  -serial "file:$console" \
  -kernel "$cache/vmlinux" -initrd "$cache/initramfs.img" \
  -append "console=ttyS0 quiet panic=-1 no_timer_check 8250.nr_uarts=1 vm_session=$here/guest-session.sh ${VM_KERNEL_ARGS:-}" \
  -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap" \
  -virtfs "local,path=${artifacts//,/,,},mount_tag=job,security_model=none,multidevs=remap" \
  -device virtio-rng-pci &
qemu_pid=$!

# Wait for the session to come up, then for the VM to power off.
up=
deadline=$((start + boot_timeout))
while kill -0 "$qemu_pid" 2>/dev/null; do
  show_console
  if [[ -z $up ]] && grep -q '^vm-session: \[[0-9.]*\] ready:' "$console"; then
    up=$((SECONDS - start))
    deadline=$((SECONDS + script_timeout + 60))
  fi
  if ((SECONDS > deadline)); then
    show_console all
    if [[ -z $up ]]; then
      say "the session was not up after $boot_timeout s; the console log is $console" \
        "(VM_KERNEL_ARGS=loglevel=7 shows the kernel's messages there)"
    else
      say "the VM did not power off within $script_timeout s of the session coming up"
    fi
    exit 1
  fi
  sleep 1
done
wait "$qemu_pid" || true
qemu_pid=
show_console all

if [[ ! -f $artifacts/vm-status ]]; then
  [[ -f $artifacts/vm-failure ]] && say "the VM failed: $(cat "$artifacts/vm-failure")"
  die "the VM stopped before the script ended; the console log is $console"
fi
status=$(cat "$artifacts/vm-status")
[[ $status =~ ^[0-9]+$ ]] || die "the VM left no exit status; the console log is $console"
say "session up after ${up:-?} s, whole run $((SECONDS - start)) s; $(basename "$script") ended with status $status; artifacts in $artifacts"
exit "$status"
