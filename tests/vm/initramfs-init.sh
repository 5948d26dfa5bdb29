#!/bin/busybox sh
# shellcheck shell=dash
# /init of the test VM's initramfs (busybox). Loads the modules listed in
# /lib/modules/load-order, mounts the host's root (9p tag "hostroot",
# read-only) under a tmpfs overlay so the guest can write, mounts the job
# share (9p tag "job") at /run/vm-job, and hands over to the session script
# named on the kernel's command line (vm_session=PATH), which runs from the
# host's files as the new PID 1.
/bin/busybox --install -s /bin
export PATH=/bin

say() { echo "vm-init: $*"; }
# Powering off ends QEMU at once; the host sees no result and says so.
fail() {
  say "$*"
  poweroff -f
  sleep 5
}

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

while read -r module; do
  insmod "/lib/modules/$module" || fail "cannot load $module"
done </lib/modules/load-order

session=
read -r cmdline </proc/cmdline
for word in $cmdline; do
  case $word in vm_session=*) session=${word#vm_session=} ;; esac
done
[ -n "$session" ] || fail "no vm_session= on the kernel's command line"

# The virtio devices are probed as their driver loads; wait for the share's
# tag all the same rather than race it.
tries=0
until grep -qs hostroot /sys/bus/virtio/drivers/9pnet_virtio/virtio*/mount_tag; do
  tries=$((tries + 1))
  [ $tries -le 100 ] || fail "no 9p share tagged hostroot"
  sleep 0.1
done

# The host's files change little during a run: cache them loosely.
mount -t 9p -o ro,trans=virtio,version=9p2000.L,msize=512000,cache=loose hostroot /lower ||
  fail "cannot mount the host's root"
mount -t tmpfs -o mode=755 tmpfs /rw
mkdir /rw/upper /rw/work
mount -t overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work overlay /newroot ||
  fail "cannot mount the overlay"
[ -f "/newroot$session" ] || fail "no session script $session in the host's files"

# The file systems a desktop has, mounted here where busybox does it fast,
# and the job share: the host's artifact folder, written through at once.
# /tmp stays the host's (under the overlay): a checkout may live there.
mount --move /proc /newroot/proc
mount --move /sys /newroot/sys
mount --move /dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts /newroot/dev/pts
mount -t tmpfs -o mode=1777 tmpfs /newroot/dev/shm
mount -t tmpfs -o mode=755 tmpfs /newroot/run
mkdir /newroot/run/vm-job /newroot/run/vm-artifacts
mkfifo /newroot/run/vm-pause
hostname strikeloom-vm
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=none job /newroot/run/vm-job ||
  fail "cannot mount the job share"
exec switch_root /newroot /bin/bash "$session"
