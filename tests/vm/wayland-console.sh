#!/usr/bin/env bash
# strikeloom-console on the wayland backend in the VM's Wayland session,
# against a native Wayland window: a uinput test keyboard taps F6 for 1 ms
# and clicks arrive at the set rate; F6 again stops them; a key run types
# into the window; a run at 100 per second arrives whole (libinput does not
# debounce the virtual mouse); a run with a failsafe on says the failsafes cannot work;
# while another session has the screen (logind's Active, told by a stand-in
# on buses of the script's own) a run stops and F6 does nothing, and F6
# works again once the session is back; nothing is left held after a stop or
# SIGTERM; the middle and side buttons of a virtual mouse as the hotkey.
# Run it with tests/vm/run-in-vm.sh tests/vm/wayland-console.sh DIR CONSOLE.
set -uo pipefail
source "$VM_TOP/tests/vm/guest-lib.sh"
console_program=${1:?the strikeloom-console to run}

source "$VM_TOP/tests/vm/listener-lib.sh"

vm_start "the listener window" env GDK_BACKEND=wayland "$VM_TOOLS/vm-listener" "$events"
vm_wait_for --while "$vm_last_pid" "the listener to draw" grep -q '^ready ' "$events" ||
  vm_abort "the listener window came up"
vm_input_start keyboard keyboard "vm-test-keyboard" || vm_abort "a uinput keyboard came up in sway"
vm_wait_for "the listener to have the keyboard focus" grep -q '^focus-in ' "$events"
swaymsg -q seat seat0 cursor set 640 400

# A session bus and one in the system bus's place, with a stand-in for
# logind and a screen saver on them, which the console is pointed at.
lock_dir=$(mktemp -d)
for bus in session system; do
  vm_start "a $bus bus" dbus-daemon --session --nofork --address="unix:path=$lock_dir/$bus"
  vm_wait_for "the $bus bus" test -S "$lock_dir/$bus"
done
mkfifo "$lock_dir/in"
: >"$lock_dir/out"
# Opened for reading and writing first, so that neither end waits for the other.
exec {lock_fd}<>"$lock_dir/in"
# shellcheck disable=SC2016 # the inner shell expands them
vm_start "the stand-in for logind" bash -c 'exec "$0" --session "$1" --system "$2" <"$3" >"$4"' \
  "$VM_TOOLS/vm-lockd" "unix:path=$lock_dir/session" "unix:path=$lock_dir/system" "$lock_dir/in" "$lock_dir/out"
vm_wait_for --while "$vm_last_pid" "the stand-in to own its names" grep -q '^ready' "$lock_dir/out" ||
  vm_abort "the stand-in for logind came up"
lock_told=0
tell() {
  echo "$1" >&"$lock_fd"
  lock_told=$((lock_told + 1))
  vm_wait_for "the stand-in to send '$1'" test "$(grep -c '^ok' "$lock_dir/out")" -ge "$lock_told"
}
export DBUS_SESSION_BUS_ADDRESS=unix:path=$lock_dir/session DBUS_SYSTEM_BUS_ADDRESS=unix:path=$lock_dir/system
export XDG_SESSION_ID=c1

vm_console_start "$console_program"
asked=0
answered() { (($(wc -l <"$answers") >= asked)); }
ask() {
  echo "$1" >&"$console_fd"
  asked=$((asked + 1))
  vm_wait_for --while "$console_pid" "the console to answer $1" answered || vm_abort "the console answered"
  tail -n 1 "$answers"
}
status_field() { ask '{"cmd":"get_status"}' | sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
running() { [[ $(status_field running) == true ]]; }
stopped() { [[ $(status_field running) == false ]]; }

# The page's defaults (web/src/bridgeLists.json, which the native tests hold
# to the engine's), without the CPS offset so that runs go at the set rate.
base_record=$(node -e 'const lists = require(process.argv[1]);
console.log(JSON.stringify({...lists.defaults, cpsOffset: 0, cpsOffsetEnabled: false}));' \
  "$VM_TOP/web/src/bridgeLists.json") || vm_abort "the page's defaults were read"
config() {  # rate per second, then fields to change as "key":value pairs
  local fields=$base_record change
  for change in "\"rate\":$1" "${@:2}"; do
    # shellcheck disable=SC2001 # a pattern ([^,]*), which ${fields//...} cannot hold
    fields=$(sed "s/${change%%:*}:[^,]*/$change/" <<<"$fields")
  done
  ask "{\"cmd\":\"set_config\",\"args\":{\"config\":$fields}}" >/dev/null
}

platform=$(ask '{"cmd":"get_platform"}')
echo "# get_platform: $platform"
vm_check "get_platform answers the wayland backend with a working hotkey and kernel input" \
  test "$platform" = '{"backend":"wayland","session":"wayland","hotkey":true,"kernelInput":true,"failsafes":false,"missing":[],"uinputWritable":true,"keyboardsReadable":true}'

# (a) A 1 ms tap of F6 starts clicks at the set rate; F6 again stops them.
config 20
send keyboard tap f6 1
vm_wait_for "the run to start from the hotkey" running
vm_wait_for "twenty clicks at the window" at_least button-press 20
send keyboard tap f6 1
vm_wait_for "the run to stop from the hotkey" stopped
presses=$(count button-press)
rate=$(awk '/^button-press 1 /{t=substr($3,3); if(!n) first=t; last=t; n++} END{if(n>1) printf "%.2f", (n-1)/((last-first)/1e6)}' "$events")
# A figure, not a check: under software emulation on a busy host the
# compositor falls behind and may drop events.
echo "# $presses clicks at the window, $rate per second there (set: 20); the engine: $(status_field count) clicks"
vm_check "the message said Clicking while it ran" grep -q '"message":"Clicking"' "$answers"
vm_wait_for "every press of the run to be released" buttons_up
vm_pause 0.5
vm_check "no click came after the stop" test "$(count button-press)" -eq "$presses"

# (a2) A fast run arrives whole. libinput takes a button event that comes
# within 25 ms of the one before for a switch's bounce and holds it back, so
# without the quirk the program installs (debouncing off for its virtual
# mice) these 200 clicks would arrive as a handful.
config 100 '"clickLimit":200'
before=$(count button-press)
ask '{"cmd":"start"}' >/dev/null
vm_wait_for "the fast run to end at its limit" stopped
# A click lost would never come: the wait gives up a minute after the run.
give_up=$((SECONDS + 60))
fast_arrived() { (($(count button-press) - before >= 200 || SECONDS > give_up)); }
vm_wait_for "the fast run's clicks at the window" fast_arrived
vm_wait_for "every press of the fast run to be released" buttons_up
echo "# the window received $(($(count button-press) - before)) of the fast run's 200 clicks at 100 per second"
vm_check "a run at 100 per second arrived whole (200 of 200 clicks)" test "$(($(count button-press) - before))" -eq 200

# (b) A key run types into the window through the kernel's input, on a
# virtual keyboard the compositor took long before; the keyboard stays after
# the run, so the last letters are not cut off: all 40 arrive.
config 20 '"inputType":"keyboard"' '"keyVk":65' '"keyLabel":"A"' '"clickLimit":40'
ask '{"cmd":"start"}' >/dev/null
vm_wait_for "the key run to end at its limit" stopped
typed() { grep -c '^key-press a ' "$events"; }
# A letter lost would never come: the wait gives up a minute after the run.
give_up=$((SECONDS + 60))
all_typed() { (($(grep -c '^key-release a ' "$events") >= 40 || SECONDS > give_up)); }
vm_wait_for "the fortieth letter's release" all_typed
vm_pause 0.5
echo "# the window received the letter a $(typed) times of 40"
vm_check "the window received the 40 letters the run typed" test "$(typed)" -eq 40
vm_check "the key is up at the end" test "$(grep '^key-' "$events" | tail -n 1 | cut -d' ' -f1)" = key-release
vm_check "the key run said it used kernel input" grep -q '"message":"Clicking (kernel input)"' "$answers"
vm_check "the key run ended at its limit" test "$(status_field message)" = '"Reached 40 clicks"'

# (c) A run with a failsafe on says the failsafes cannot work, and runs.
config 20 '"failsafeCorner":true'
ask '{"cmd":"start"}' >/dev/null
says_blind() { [[ $(status_field message) == '"Clicking (failsafes unavailable on this desktop)"' ]]; }
vm_wait_for "the run to say its failsafes are unavailable" says_blind
vm_check "the run goes on" running
ask '{"cmd":"stop"}' >/dev/null
vm_wait_for "every press to be released after the stop" buttons_up

# (d) Another session on the screen: the keyboards read for the hotkey and
# the virtual devices reach whichever session has it, so a run stops, F6
# does nothing (a refused start says the reason again, where a refused rate
# had left its own message), and F6 works again once the session is back.
inactive='"Stopped: another session is on the screen"'
config 20
send keyboard tap f6 1
vm_wait_for "the run to start from the hotkey" running
tell "active off"
vm_wait_for "the run to stop once another session has the screen" stopped
vm_check "the run said why it stopped" test "$(status_field message)" = "$inactive"
vm_wait_for "every press to be released" buttons_up
config 0
vm_check "a rate of 0 is refused" test "$(ask '{"cmd":"start"}' | sed -n 's/.*"message":\("[^"]*"\).*/\1/p')" = '"Rate must be greater than 0"'
config 20
f6_refused() {
  send keyboard tap f6 1
  vm_pause 0.3
  [[ $(status_field message) == "$inactive" ]]
}
vm_wait_for "F6 to be seen and refused" f6_refused
vm_check "F6 started nothing while another session had the screen" stopped
tell "active on"
f6_starts() {
  send keyboard tap f6 1
  vm_pause 0.3
  running
}
vm_wait_for "F6 to start a run once the session is back" f6_starts
vm_check "the console said the session is back" grep -q 'the session is back' "$VM_ARTIFACTS/console-stderr.txt"
ask '{"cmd":"stop"}' >/dev/null
vm_wait_for "every press to be released after the stop" buttons_up

# (d2) A mouse button as the hotkey: a virtual mouse's middle and side
# buttons (read from the mouse's own evdev node) start and stop a run of left
# clicks, whose own clicks never count; a run of middle clicks with the
# middle button as its hotkey is refused.
vm_input_start mouse mouse "vm-test-mouse" || vm_abort "a uinput mouse came up in sway"
for hotkey in middle:4 side:5 extra:6; do
  config 20 "\"hotkeyVk\":${hotkey#*:}"
  starts() {
    send mouse click "${hotkey%%:*}"
    vm_pause 0.3
    running
  }
  vm_wait_for "the ${hotkey%%:*} button to start a run" starts
  before=$(count button-press)
  vm_wait_for "the run's clicks at the window" at_least button-press $((before + 10))
  vm_check "the run's own clicks did not stop it" running
  send mouse click "${hotkey%%:*}"
  vm_wait_for "the ${hotkey%%:*} button to stop the run" stopped
  vm_wait_for "every press to be released after the stop" buttons_up
done
config 20 '"hotkeyVk":4' '"button":"middle"'
vm_check "a run clicking its hotkey's button is refused" \
  test "$(ask '{"cmd":"start"}' | sed -n 's/.*"message":\("[^"]*"\).*/\1/p')" = \
  '"The hotkey is the button this run clicks: choose another hotkey or button"'

# (e) SIGTERM in the middle of a long press leaves nothing held.
config 2 '"dutyCycle":90'
before=$(count button-press)
ask '{"cmd":"start"}' >/dev/null
vm_wait_for "a long press to begin" test "$(count button-press)" -gt "$before"
kill -TERM "$console_pid"
vm_wait_for "the press to be released after SIGTERM" buttons_up
vm_check "the button is up after SIGTERM" buttons_up

vm_summary
