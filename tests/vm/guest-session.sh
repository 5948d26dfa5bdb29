#!/bin/bash
# PID 1 of the test VM once the initramfs has switched to the host's files
# (read-only over 9p, under a tmpfs overlay). Sets up the system the way a
# desktop has it, runs sway headless with the libinput backend as an
# unprivileged user, runs the job's script in that session, leaves its
# output, status and artifacts in the job share (the host's artifact folder)
# and powers off.
#
# Under software emulation every program started costs a good part of a
# second, so this script does what it can with bash's own commands.
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
here=${0%/*}
job=/run/vm-job
artifacts=/run/vm-artifacts

say() {
  local up
  read -r up _ </proc/uptime
  echo "vm-session: [$up] $*"
}
# A sleep that starts no program: a read that times out on a FIFO of our own.
pause() { read -r -t "$1" -u 7 || :; }
power_off() {
  sync
  echo o >/proc/sysrq-trigger
  # The kernel powers off in a moment; PID 1 must not end before it does.
  read -r -u 7
}
fail() {
  say "$*"
  [[ -w $job ]] && echo "$*" >"$job/vm-failure"
  power_off
}

# The initramfs has mounted /proc, /sys, /dev, /run and the job share,
# and made the artifact folder and the FIFO that pause reads.
exec 7<>/run/vm-pause
# The job defines these: the script, its arguments, its time limit, the VM
# tools' folder, the repository's top folder, whether sway logs debug, and
# a file of libinput quirks for the session (none: libinput's own).
script='' args=() script_timeout='' tools='' top='' sway_debug='' libinput_quirks=''
# shellcheck source=/dev/null
source "$job/.vm-job" || fail "cannot read the job"
say "the system is up"

# The unprivileged user the session runs as (sway refuses root): a member of
# "input", like a user whose desktop lets them read keyboards and write
# uinput, and of "video".
mapfile -t passwd_lines </etc/passwd
mapfile -t group_lines </etc/group
taken=" "
for line in "${passwd_lines[@]}" "${group_lines[@]}"; do
  rest=${line#*:*:}
  taken+="${line%%:*} ${rest%%:*} "
done
user=tester
while [[ $taken == *" $user "* ]]; do user=${user}x; done
uid=4242
while [[ $taken == *" $uid "* ]]; do uid=$((uid + 1)); done
gid=$uid
home=/home/$user
has_input=
for i in "${!group_lines[@]}"; do
  line=${group_lines[i]}
  case $line in
    input:* | video:*)
      [[ $line == input:* ]] && has_input=1
      [[ $line == *: ]] && group_lines[i]=$line$user || group_lines[i]=$line,$user
      ;;
  esac
done
group_lines+=("$user:x:$gid:")
if [[ -z $has_input ]]; then
  input_gid=$((uid + 1))
  while [[ $taken == *" $input_gid "* ]]; do input_gid=$((input_gid + 1)); done
  group_lines+=("input:x:$input_gid:$user")
fi
printf '%s\n' "${group_lines[@]}" >/etc/group
echo "$user:x:$uid:$gid:Strikeloom test user:$home:/bin/bash" >>/etc/passwd
runtime=/run/user/$uid
mkdir -p "$home" "$runtime"
chown "$uid:$gid" "$home" "$runtime" "$artifacts"
chmod 700 "$runtime"

# udev names the input devices and gives them the properties libinput reads
# (ID_INPUT_*); its default rules give the event nodes to the group "input".
# /dev/uinput is the package's to give: its own rule, where the package
# installs it, hands the node to the user logged in at the seat (udev's
# "uaccess", an ACL for the seat's active user). No logind runs in here, so
# the user's session is recorded as the seat's active one where logind
# keeps that (/run/systemd/seats/), as it does when the user logs in. Only
# input and misc (uinput) devices are replayed: nothing else in here is
# wanted, and each event costs time.
say "starting udev"
mkdir -p /usr/lib/udev/rules.d /run/systemd/seats
cp "$top/data/udev/70-strikeloom-uinput.rules" /usr/lib/udev/rules.d/ ||
  fail "cannot install the program's udev rule"
printf 'IS_SEAT0=1\nACTIVE=c1\nACTIVE_UID=%s\nSESSIONS=c1\nUIDS=%s\n' \
  "$uid" "$uid" >/run/systemd/seats/seat0
/lib/systemd/systemd-udevd --daemon || fail "cannot start systemd-udevd"
udevadm trigger --action=add --subsystem-match=input --subsystem-match=misc
udevadm settle --timeout=120 || say "udev did not settle within 120 s"
[[ -c /dev/uinput ]] || fail "no /dev/uinput"
# The node is root's alone (0600); only the rule's ACL lets the user in.
as_user_test() { setpriv --reuid="$uid" --regid="$gid" --init-groups -- test "$@"; }
as_user_test -w /dev/uinput ||
  fail "the program's udev rule did not give $user /dev/uinput: $(ls -l /dev/uinput)"

# The checkout may lie under a folder that only its owner may enter (as
# mktemp -d makes them), and the session's user reads its files: sway's
# configuration, the scripts, the build trees. As on a machine where the
# user owns the checkout, the user may enter every folder on the way to it
# and list its top; the guest's root is an overlay, so none of this reaches
# the host.
path=$top folders=()
while [[ -n $path ]]; do
  folders+=("$path")
  path=${path%/*}
done
{ chmod o+x "${folders[@]}" / && chmod o+r "$top"; } || fail "cannot open the way to $top"

# The user may run at real-time priority, as desktops grant for audio:
# vm-input holds short taps that way.
ulimit -r 10

# XCURSOR_PATH leads nowhere: sway and GTK then draw their built-in cursor
# instead of reading a whole cursor theme, seconds under emulation.
session_env=(HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH="$PATH" LANG=C.UTF-8
  XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1 XCURSOR_PATH=/run/vm-no-cursors)
as_user() {
  env -i "${session_env[@]}" setpriv --reuid="$uid" --regid="$gid" --init-groups -- "$@"
}

# sway on a headless output with pixman rendering (no GPU), and libinput for
# the kernel's input devices. No logind or seatd runs in here: libseat's
# builtin backend opens the devices as the user, with no virtual terminal to
# bind to. (Its noop backend never reports the seat active to wlroots 0.15.)
say "starting sway"
# The program's own libinput quirks, where its package puts them: the
# guest stands for a system with Strikeloom installed.
mkdir -p /usr/share/libinput
cp "$top/data/libinput/90-strikeloom.quirks" /usr/share/libinput/ || fail "cannot install the program's libinput quirks"
# Where an administrator overrides libinput's device quirks.
if [[ -n $libinput_quirks ]]; then
  mkdir -p /etc/libinput
  cp "$libinput_quirks" /etc/libinput/local-overrides.quirks || fail "cannot copy $libinput_quirks"
fi
# (Started without as_user: a function in the background would be a shell
# of its own between us and sway.)
env -i "${session_env[@]}" WLR_BACKENDS=headless,libinput WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 LIBSEAT_BACKEND=builtin SEATD_VTBOUND=0 \
  setpriv --reuid="$uid" --regid="$gid" --init-groups -- \
  sway ${sway_debug:+--debug} --config "$here/sway.config" >"$job/vm-sway.log" 2>&1 &
sway_pid=$!
disown "$sway_pid"
until [[ -f $runtime/session.env ]]; do
  kill -0 "$sway_pid" 2>/dev/null || fail "sway ended at start (see vm-sway.log)"
  pause 0.1
done
# shellcheck source=/dev/null
source "$runtime/session.env"
session_env+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK"
  VM_ARTIFACTS="$artifacts" VM_TOOLS="$tools" VM_TOP="$top")
say "ready: sway runs on $WAYLAND_DISPLAY"

say "running $script as $user (at most $script_timeout s)"
cd "$top" || fail "no $top"
runner=("$script")
[[ -x $script ]] || runner=(bash "$script")
{
  timeout --kill-after=10 "$script_timeout" \
    env -i "${session_env[@]}" setpriv --reuid="$uid" --regid="$gid" --init-groups -- \
    "${runner[@]}" "${args[@]}" </dev/null
  echo $? >/run/vm-script-status
  # What the script left running would hold the log's pipe open: end all
  # of the user's processes, sway's too, as the power-off would.
  as_user kill -KILL -1 2>/dev/null
} 2>&1 | tee "$job/vm-script.log"
read -r status </run/vm-script-status
[[ $status -eq 124 ]] && say "the script did not end within $script_timeout s"
say "the script ended with status $status"

cp -r --no-preserve=ownership "$artifacts/." "$job/" || say "cannot copy the artifacts"
echo "$status" >"$job/vm-status"
power_off
