#!/usr/bin/env bash
# Shows that the VM's Wayland session serves the tests that run in it: a
# native Wayland GTK window comes up under sway, a uinput mouse's clicks and a
# uinput keyboard's keys reach it, a 1 ms tap is seen on the keyboard's evdev
# node, and grim takes a screenshot. Run it with tests/vm/run-in-vm.sh.
set -uo pipefail
source "$VM_TOP/tests/vm/guest-lib.sh"

events=$VM_ARTIFACTS/listener-events.txt
: >"$events"
count() { grep -c "^$1 " "$events"; }
send() { vm_input "$@" || vm_abort "the $1 took '${*:2}'"; }
at_least() { (($(count "$1") >= $2)); }

# (a) The listener comes up as a native Wayland client (the session has no
# XWayland, and GDK is told to use Wayland).
vm_start "the listener window" env GDK_BACKEND=wayland "$VM_TOOLS/vm-listener" "$events"
vm_wait_for --while "$vm_last_pid" "the listener to draw" grep -q '^ready ' "$events" ||
  vm_abort "the listener window came up"
vm_check "the window runs on GDK's Wayland backend" grep -q '^ready backend=wayland ' "$events"
vm_check "sway shows the window as an xdg-shell client" \
  swaymsg -q '[app_id="vm-listener" shell="xdg_shell"] focus'

# (b) Clicks of a uinput mouse reach the window under the pointer.
vm_input_start mouse mouse "vm-test-mouse" || vm_abort "a uinput mouse came up in sway"
swaymsg -q seat seat0 cursor set 640 400
send mouse click left
send mouse click left
send mouse click right
vm_wait_for "the window to receive three presses" at_least button-press 3
vm_wait_for "the window to receive three releases" at_least button-release 3
vm_check "the window received two left clicks" \
  test "$(grep -c '^button-press 1 ' "$events")" -eq 2
vm_check "the window received one right click" \
  test "$(grep -c '^button-press 3 ' "$events")" -eq 1

# (c) Keys of a uinput keyboard reach the focused window.
vm_input_start keyboard keyboard "vm-test-keyboard" || vm_abort "a uinput keyboard came up in sway"
vm_wait_for "the window to have the keyboard focus" grep -q '^focus-in ' "$events"
send keyboard click h
send keyboard click i
vm_wait_for "the window to receive two key releases" at_least key-release 2
vm_check "the window received the keys h then i in order" \
  test "$(sed -n 's/^key-press \([^ ]*\) .*/\1/p' "$events" | tr -d '\n')" = hi

# (d) A tap of 1 ms shows on the keyboard's evdev node to a reader, as the
# hotkey reader will read it, and reaches the window too.
taps=$(mktemp)
vm_start "a reader of ${VM_INPUT_NODE[keyboard]}" "$VM_TOOLS/vm-evread" "${VM_INPUT_NODE[keyboard]}" 2 >"$taps"
vm_wait_for "the reader to listen" grep -q '^listening ' "$taps"
send keyboard tap f6 1
vm_wait_for "the reader to see two key events" test "$(grep -c '^key ' "$taps")" -ge 2
vm_check "the reader saw F6 go down, then up" \
  test "$(sed -n 's/^key \([^ ]*\) \([01]\) .*/\1=\2/p' "$taps" | tr '\n' ' ')" = "KEY_F6=1 KEY_F6=0 "
held=$(awk '/^key KEY_F6 1 /{down=$4} /^key KEY_F6 0 /{up=$4} END{printf "%.3f", (up-down)*1000}' "$taps")
echo "# the tap was held $held ms on the node"
vm_wait_for "the window to receive the tap's release" grep -q '^key-release F6 ' "$events"
vm_check "the window received the 1 ms tap of F6" grep -q '^key-press F6 ' "$events"

# (e) grim takes a screenshot of the session.
shot=$VM_ARTIFACTS/smoke.png
grim "$shot"
png_size() { od -An -tu1 -j16 -N8 "$shot" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
vm_check "grim saved a 1280x720 PNG screenshot" \
  test "$(head -c 4 "$shot" | od -An -c | tr -d ' ')" = 211PNG -a "$(png_size)" = 1280x720

vm_summary
