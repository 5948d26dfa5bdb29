#!/usr/bin/env bash
# The program's window in the VM's Wayland session: it comes up as a native
# Wayland client (xdg-shell) on the wayland backend, its page gets its first
# status, and grim saves a screenshot. WebKit is slow under emulation: run
# it with VM_CPUS=2 VM_MEMORY=2048. Run it with tests/vm/run-in-vm.sh
# tests/vm/wayland-window.sh DIR PROGRAM.
set -uo pipefail
source "$VM_TOP/tests/vm/guest-lib.sh"
program=${1:?the strikeloom program to run}

vm_input_start keyboard keyboard "vm-test-keyboard" || vm_abort "a uinput keyboard came up in sway"
log=$VM_ARTIFACTS/strikeloom-output.txt
: >"$log"
vm_start "strikeloom" bash -c 'exec env WEBKIT_DISABLE_COMPOSITING_MODE=1 G_MESSAGES_DEBUG=strikeloom "$0" >"$1" 2>&1' \
  "$program" "$log"
pid=$vm_last_pid
vm_wait_for --while "$pid" "the page's first status" grep -q 'the page has its first status' "$log" ||
  vm_abort "the page got its first status"
vm_check "sway shows the program's window as an xdg-shell (Wayland) client" \
  swaymsg -q '[app_id="app.strikeloom.Strikeloom" shell="xdg_shell"] focus'
grim "$VM_ARTIFACTS/strikeloom-window.png"
vm_check "grim saved a screenshot" test -s "$VM_ARTIFACTS/strikeloom-window.png"
kill -TERM "$pid"
vm_wait_for "the program to end on SIGTERM" bash -c '! kill -0 "$0" 2>/dev/null' "$pid"
vm_summary
