#!/bin/bash
# PID 1 of the test VM once the initramfs has switched to the host's files
# (read-only over 9p, under a tmpfs overlay). Sets up the system the way a
# desktop has it, runs sway headless with the libinput backend as an
# unprivileged user, runs the job's script in that session, leaves its
# output, status and artifacts in the job share (the host's artifact folder)
# and powers off.
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
here=$(dirname "$0")
job=/run/vm-job
user=tester

say() { echo "vm-session: [$(cut -d' ' -f1 /proc/uptime 2>/dev/null)] $*"; }
power_off() {
  sync
  # The kernel powers off in a moment; PID 1 must not end before it does,
  # and waits without running anything from the host's files.
  mkfifo /run/vm-pause
  exec 7<>/run/vm-pause
  echo o >/proc/sysrq-trigger
  read -r -u 7
}
fail() {
  say "$*"
  [[ -w $job ]] && echo "$*" >"$job/vm-failure"
  power_off
}

# The file systems a desktop has.
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts /dev/pts
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mount -t tmpfs -o mode=755 tmpfs /run
mount -t tmpfs -o mode=1777 tmpfs /tmp
hostname strikeloom-vm
busybox ip link set lo up 2>/dev/null

mkdir "$job"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=none job "$job" ||
  fail "cannot mount the job share"
# shellcheck source=/dev/null
source "$job/.vm-job" || fail "cannot read the job"
# The job defines: script, args (array), script_timeout, tools, top, and
# sway_debug (not empty for sway's debug log).

# The unprivileged user the session runs as (sway refuses root), a member of
# "input" like a user whose desktop lets them read keyboards and write uinput.
uid=4242
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
getent group input >/dev/null || groupadd --system input
useradd --create-home --uid "$uid" --user-group --groups input,video --shell /bin/bash "$user" ||
  fail "cannot create the user $user"
gid=$(id -g "$user")
home=/home/$user
runtime=/run/user/$uid
mkdir -p "$runtime" /run/vm-artifacts
chown "$uid:$gid" "$runtime" /run/vm-artifacts
chmod 700 "$runtime"

# udev names the input devices and gives them the properties libinput reads
# (ID_INPUT_*); its default rules give event nodes to the group "input".
mkdir -p /run/udev/rules.d
cat >/run/udev/rules.d/70-vm-uinput.rules <<'RULES'
KERNEL=="uinput", SUBSYSTEM=="misc", GROUP="input", MODE="0660"
RULES
/lib/systemd/systemd-udevd --daemon || fail "cannot start systemd-udevd"
udevadm trigger --type=subsystems --action=add
udevadm trigger --type=devices --action=add
udevadm settle --timeout=60 || say "udev did not settle within 60 s"
[[ -c /dev/uinput ]] || fail "no /dev/uinput"

session_env=(HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH="$PATH" LANG=C.UTF-8
  XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1)
as_user() {
  env -i "${session_env[@]}" setpriv --reuid="$uid" --regid="$gid" --init-groups -- "$@"
}

# sway on a headless output with pixman rendering (no GPU), and libinput for
# the kernel's input devices. No logind or seatd runs in here: libseat's
# builtin backend opens the devices as the user, with no virtual terminal to
# bind to. (Its noop backend never reports the seat active to wlroots 0.15.)
say "starting sway"
as_user env WLR_BACKENDS=headless,libinput WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  WLR_HEADLESS_OUTPUTS=1 LIBSEAT_BACKEND=builtin SEATD_VTBOUND=0 \
  sway ${sway_debug:+--debug} --config "$here/sway.config" >"$job/vm-sway.log" 2>&1 &
sway_pid=$!
until [[ -f $runtime/session.env ]]; do
  kill -0 "$sway_pid" 2>/dev/null || fail "sway ended at start (see vm-sway.log)"
  sleep 0.2
done
# shellcheck source=/dev/null
source "$runtime/session.env"
session_env+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK"
  VM_ARTIFACTS=/run/vm-artifacts VM_TOOLS="$tools" VM_TOP="$top")
say "ready: $(sway --version), WAYLAND_DISPLAY=$WAYLAND_DISPLAY, $(nproc) CPU, up $(cut -d' ' -f1 /proc/uptime) s"

say "running $script as $user (at most $script_timeout s)"
cd "$top" || fail "no $top"
timeout --kill-after=10 "$script_timeout" \
  env -i "${session_env[@]}" setpriv --reuid="$uid" --regid="$gid" --init-groups -- \
  bash "$script" "${args[@]}" 2>&1 | tee "$job/vm-script.log"
status=${PIPESTATUS[0]}
[[ $status -eq 124 ]] && say "the script did not end within $script_timeout s"
say "the script ended with status $status"

# sway gets a moment to end cleanly; the power-off ends it anyway.
kill "$sway_pid" 2>/dev/null
for _ in {1..50}; do kill -0 "$sway_pid" 2>/dev/null || break; sleep 0.1; done
cp -r --no-preserve=ownership /run/vm-artifacts/. "$job/" || say "cannot copy the artifacts"
echo "$status" >"$job/vm-status"
power_off
