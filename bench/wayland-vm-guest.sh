#!/usr/bin/env bash
# The Wayland benchmark's part inside the test VM (bench/wayland-vm.sh runs
# it through tests/vm/run-in-vm.sh): what a native Wayland window under sway
# receives from strikeloom-console on the wayland backend, and from ydotool
# beside it, time-stamped on receipt by the listener window.
#
#   wayland-vm-guest.sh CONSOLE SECONDS TRIALS
#
# CONSOLE is the strikeloom-console to run, SECONDS how many seconds' worth of clicks each rate is measured over, and
# TRIALS how many times the hotkey is tapped (0: the hotkey is not measured).
#
# - A rate is (presses − 1) / (last press − first press), all at the
#   listener; beside it, the rate the sender kept: the console's own count
#   and run time from its status, ydotool's clicks over its loop's time.
# - The hotkey latency is from the kernel's time stamp of the key-down of a
#   1 ms tap of F6 on a uinput test keyboard to the first button press at the
#   listener (both on the monotonic clock, which the whole VM shares).
# - The floor under it: from the kernel's time stamp of a uinput test
#   mouse's press to the listener's receipt of it, as many times.
#
# The figures go to standard output and to results.txt among the artifacts;
# each latency, in microseconds, to hotkey-latencies.txt and
# floor-latencies.txt.
#
# Under emulation every program started costs a good part of a second: the
# waits below read the files they watch with bash's own read, and start
# nothing while the clicks run.
set -uo pipefail
source "$VM_TOP/tests/vm/guest-lib.sh"
console_program=${1:?the strikeloom-console to run}
seconds=${2:-5}
trials=${3:-50}

results=$VM_ARTIFACTS/results.txt
: >"$results"
report() {
  echo "$*"
  echo "$*" >>"$results"
}

# follow NAME FILE opens FILE for reading from its start; next_line NAME
# then reads its next whole line into $line, and fails when there is none
# yet (a line still being written is kept until it ends).
declare -A follow_fd follow_part
follow() {
  local fd
  exec {fd}<"$2"
  follow_fd[$1]=$fd
  follow_part[$1]=
}
unfollow() {
  local fd=${follow_fd[$1]}
  exec {fd}<&-
}
next_line() {
  local got
  if IFS= read -r -u "${follow_fd[$1]}" got; then
    line=${follow_part[$1]}$got
    follow_part[$1]=
    return 0
  fi
  follow_part[$1]+=$got
  return 1
}

# The listener's events, taken in as they come. Between mark and now: the
# presses and releases of the left button, the first and the last press's
# time, and the last button event.
events=$VM_ARTIFACTS/listener-events.txt
: >"$events"
presses=0 releases=0 first_press=0 last_press=0 last_button='' windows_ready=0
mark() { presses=0 releases=0 first_press=0 last_press=0 last_button=; }
take_events() {
  local line what t
  while next_line events; do
    what=${line% t=*}
    t=${line##* t=}
    case $what in
      'button-press 1')
        ((presses++ == 0)) && first_press=$t
        last_press=$t
        last_button=press
        ;;
      'button-release 1')
        releases=$((releases + 1))
        last_button=release
        ;;
      'ready '*) windows_ready=$((windows_ready + 1)) ;;
    esac
  done
}
pressed_at_least() {
  take_events
  ((presses >= $1))
}
# Nothing is held: the last button event is a release, with no press left
# without its release.
buttons_up() {
  take_events
  [[ $last_button != press ]] && ((releases >= presses))
}
# The listener window, under the pointer. A Wayland compositor disconnects
# a client that does not read its events as fast as they come (its buffer
# for the client is full): under emulation, clicks at 1000 per second can do
# that to the listener. A new one then takes its place.
listener_up() {
  take_events
  ((windows_ready == $1))
}
start_listener() {
  local wanted=$((windows_ready + 1))
  vm_start "the listener window" env GDK_BACKEND=wayland "$VM_TOOLS/vm-listener" "$events"
  listener_pid=$vm_last_pid
  vm_wait_for --while "$listener_pid" "the listener to draw" listener_up "$wanted" ||
    vm_abort "the listener window came up"
  swaymsg -q seat seat0 cursor set 640 401
  swaymsg -q seat seat0 cursor set 640 400
}
# Waits until the presses reach WANTED, or stop coming for 3 s (the rest was
# lost on the way).
settle() {
  local wanted=$1 seen=-1 quiet=0
  take_events
  while ((presses < wanted && quiet < 30)); do
    if ((presses == seen)); then quiet=$((quiet + 1)); else quiet=0 seen=$presses; fi
    vm_pause 0.1
    take_events
  done
  kill -0 "$listener_pid" 2>/dev/null || return 0
  vm_wait_for "the last release" buttons_up
}
# who, target per second, clicks sent, the sender's own rate
rate_row() {
  report "$(awk -v who="$1" -v target="$2" -v sent="$3" -v kept="$4" -v n="$presses" \
    -v a="$first_press" -v b="$last_press" 'BEGIN {
    r = n > 1 && b > a ? (n - 1) / ((b - a) / 1e6) : 0
    printf "%-8s %8d/s %7d %10.3f %9d %12.3f %+9.3f %%\n", who, target, sent, kept, n, r, 100 * (r / target - 1) }')"
  if ! kill -0 "$listener_pid" 2>/dev/null; then
    report "         (sway disconnected the window during this run: it could not read its events as fast)"
    start_listener
  fi
}
# The median, p95 and maximum of a file of microseconds, in milliseconds.
latency_figures() {
  sort -n "$1" | awk '{ v[NR] = $1 / 1000 } END {
    i50 = int(0.5 * (NR - 1) + 0.5) + 1; i95 = int(0.95 * (NR - 1) + 0.5) + 1
    printf "%d trials, median %.2f ms, p95 %.2f ms, max %.2f ms", NR, v[i50], v[i95], v[NR] }'
}

follow events "$events"
start_listener
vm_input_start keyboard keyboard "vm-bench-keyboard" || vm_abort "a uinput keyboard came up in sway"

# The kernel's time of each key event of a test device (ID): its answers
# and its reader's lines are followed here rather than through vm_input
# (which starts programs to read them).
declare -A downs
follow_device() {
  local id=$1 times=$VM_ARTIFACTS/$1-times.txt
  : >"$times"
  # shellcheck disable=SC2016 # the inner shell expands them
  vm_start "the key time reader of the $id" bash -c 'exec "$0" --monotonic "$1" >"$2"' \
    "$VM_TOOLS/vm-evread" "${VM_INPUT_NODE[$id]}" "$times"
  vm_wait_for --while "$vm_last_pid" "the key time reader to listen" grep -q '^listening ' "$times" ||
    vm_abort "the key time reader came up"
  follow "$id-times" "$times"
  follow "$id" "${VM_INPUT_OUT[$id]}"
  next_line "$id"  # ready /dev/input/eventN
  downs[$id]=0
}
send() {  # id, command
  echo "$2" >&"${VM_INPUT_FD[$1]}"
  vm_wait_for "the $1 to take '$2'" next_line "$1"
  [[ $line == ok ]] || vm_abort "the $1 took '$2' ($line)"
}
# Whether the ID's key CODE (as the reader names it) has gone down N times (counted from 1); the time
# of the Nth is then in $down_at.
went_down() {
  local id=$1 code=$2 n=$3 stamp
  while next_line "$id-times"; do
    [[ $line == "key $code 1 "* ]] || continue
    downs[$id]=$((downs[$id] + 1))
    stamp=${line##* }                                   # SECONDS.MICROSECONDS
    ((downs[$id] == n)) && down_at=$((10#${stamp/./}))  # in microseconds
  done
  ((downs[$id] >= n))
}
follow_device keyboard

vm_console_start "$console_program"
follow console "$answers"
console_answered() { next_line console; }
ask() {
  echo "$1" >&"$console_fd"
  vm_wait_for --while "$console_pid" "the console to answer $1" console_answered ||
    vm_abort "the console answered $1"
}
running() {
  ask '{"cmd":"get_status"}'
  [[ $line == *'"running":true'* ]]
}
stopped() { ! running; }
# F6 is the hotkey throughout, so the hotkey's reader is up long before its
# trials.
config() {  # rate per second, click limit
  ask '{"cmd":"set_config","args":{"config":{"rate":'"$1"',"unit":"s","rateMode":"rate","delayMs":100,'\
'"button":"left","clickType":"single","mode":"toggle","inputType":"mouse","keyVk":0,"keyLabel":"",'\
'"keyUpper":false,"hotkeyVk":117,"hotkeyLabel":"F6","hotkeyCtrl":false,"hotkeyShift":false,'\
'"hotkeyAlt":false,"clickLimit":'"$2"',"timeLimit":0,"dutyCycle":0,"variation":0,"cpsOffset":0,'\
'"cpsOffsetEnabled":false,"failsafeCorner":false,"failsafeEdge":false}}}'
  [[ $line != error:* ]] || vm_abort "the console took the configuration ($line)"
}

ask '{"cmd":"get_platform"}'
echo "# get_platform: $line"
[[ $line == *'"backend":"wayland"'* ]] || vm_abort "the console runs on the wayland backend"

# A run clicks through the virtual mouse the console keeps (made while
# idle, and given back by each run), which the compositor has taken by then
# on a desktop; under emulation the first one takes a second or more. Each
# run here waits until sway has it, as a user's would have. Its event node
# is then in $spare_node.
spare_mouse_taken() {
  local file name node found=()
  spare_node=''
  for file in /sys/class/input/input*/name; do
    { read -r name <"$file"; } 2>/dev/null || continue
    [[ $name == 'Strikeloom virtual mouse '* ]] || continue
    found+=("$name")
    for node in "${file%/name}"/event*; do
      [[ -e $node ]] && spare_node=/dev/input/${node##*/}
    done
  done
  ((${#found[@]} == 1)) && [[ -n $spare_node ]] && vm_sway_has_input "${found[0]}" || return 1
}

report "$(printf '%-8s %10s %7s %10s %9s %12s %11s' who target clicks 'sent at/s' received measured/s error)"

# Ours: a run with a click limit of SECONDS' worth, started by command; the
# rate it kept is its status's count over its run time.
ours_rate() {
  local rate=$1 clicks=$(($1 * seconds)) kept
  config "$rate" "$clicks"
  vm_wait_for "sway to take the console's idle mouse" spare_mouse_taken
  take_events
  mark
  ask '{"cmd":"start"}'
  vm_wait_for "the run at $rate/s to reach its limit" stopped
  [[ $line =~ \"count\":([0-9]+),\"elapsed\":([0-9.e+-]+) ]] || vm_abort "the console's status has a count ($line)"
  kept=$(awk -v n="${BASH_REMATCH[1]}" -v s="${BASH_REMATCH[2]}" 'BEGIN { printf "%.3f", (s > 0 ? n / s : 0) }')
  settle "$clicks"
  rate_row ours "$rate" "$clicks" "$kept"
}

# ydotool 0.1.8 clicks once per command, after its --delay (100 ms unless
# given); through its daemon ydotoold, whose one virtual device the
# compositor has long since taken. A user clicks N times at a rate with a
# shell loop of the command, with --delay as the time between clicks. At
# most 3 × SECONDS are given to a loop: under emulation a program's start
# takes longer than the time between clicks.
ydotool_rate() {
  local rate=$1 clicks=$(($1 * seconds)) delay=$((1000 / $1)) sent=0 end began ended kept
  take_events
  mark
  echo "# ydotool at $rate/s: for ((i = 0; i < $clicks; i++)); do ydotool click --delay $delay 1; done"
  end=$((SECONDS + 3 * seconds))
  began=$EPOCHREALTIME
  while ((sent < clicks && SECONDS < end)); do
    ydotool click --delay "$delay" 1 2>>"$VM_ARTIFACTS/ydotool-stderr.txt"
    sent=$((sent + 1))
  done
  ended=$EPOCHREALTIME
  kept=$(awk -v n="$sent" -v a="$began" -v b="$ended" 'BEGIN { printf "%.3f", n / (b - a) }')
  settle "$sent"
  rate_row ydotool "$rate" "$sent" "$kept"
}

start_ydotoold() {
  vm_start ydotoold ydotoold 2>"$VM_ARTIFACTS/ydotoold-stderr.txt"
  vm_wait_for --while "$vm_last_pid" "ydotoold's socket" test -S /tmp/.ydotool_socket ||
    vm_abort "ydotoold came up"
  vm_wait_for "sway to take ydotoold's device" vm_sway_has_input "ydotoold virtual device"
  # One click first: it shows which way ydotool went, and that its device
  # is taken.
  take_events
  mark
  ydotool click --delay 0 1 2>"$VM_ARTIFACTS/ydotool-first-stderr.txt"
  vm_wait_for "ydotool's first click at the window" pressed_at_least 1
  echo "# ydotool says: $(grep -m 1 notice "$VM_ARTIFACTS/ydotool-first-stderr.txt")"
  vm_wait_for "ydotool's first release" buttons_up
}

for rate in 100 1000; do
  ours_rate "$rate"
  ((rate == 100)) && start_ydotoold
  ydotool_rate "$rate"
done

if ((trials > 0)); then
  # The hotkey: F6 in toggle mode at 10 clicks per second, tapped for 1 ms,
  # from its key-down to the first press at the listener; tapped again to
  # stop, and the run's last release waited for, before the next trial.
  # Each run's device is read too, for the kernel's time of the run's first
  # press: what the console took, apart from what the compositor and the
  # window took.
  config 10 0
  : >"$VM_ARTIFACTS/hotkey-latencies.txt"
  : >"$VM_ARTIFACTS/hotkey-device-latencies.txt"
  mkdir -p "$VM_ARTIFACTS/run-times"
  run_pressed() {
    local stamp
    while next_line run; do
      [[ $line == 'key BTN_LEFT 1 '* ]] || continue
      stamp=${line##* }
      run_pressed_at=$((10#${stamp/./}))
      return 0
    done
    return 1
  }
  for ((trial = 0; trial < trials; trial++)); do
    vm_wait_for "sway to take the console's idle mouse" spare_mouse_taken
    run_times=$VM_ARTIFACTS/run-times/$trial.txt
    : >"$run_times"
    # shellcheck disable=SC2016 # the inner shell expands them
    vm_start "a reader of $spare_node" bash -c 'exec "$0" --monotonic "$1" >"$2"' "$VM_TOOLS/vm-evread" "$spare_node" \
      "$run_times"
    vm_wait_for --while "$vm_last_pid" "the reader of $spare_node to listen" grep -q '^listening ' "$run_times" ||
      vm_abort "a reader of the console's idle mouse came up"
    ((trial == 0)) || unfollow run
    follow run "$run_times"
    # Spread the taps over 5 ms.
    vm_pause "0.0$((20 + (trial * 1237 / 1000) % 5))"
    take_events
    mark
    send keyboard "tap f6 1"
    vm_wait_for "the key-down of F6" went_down keyboard KEY_F6 $((2 * trial + 1))
    vm_wait_for --while "$console_pid" "the first click after F6" pressed_at_least 1 ||
      vm_abort "the console clicked after F6"
    vm_wait_for "the first press on the run's device" run_pressed
    echo "$((first_press - down_at))" >>"$VM_ARTIFACTS/hotkey-latencies.txt"
    echo "$((run_pressed_at - down_at))" >>"$VM_ARTIFACTS/hotkey-device-latencies.txt"
    send keyboard "tap f6 1"
    vm_wait_for "the run to stop after F6" stopped
    vm_wait_for "the run's last release" buttons_up
  done

  # The floor: the time a press takes from a virtual mouse to the window.
  vm_input_start mouse mouse "vm-bench-mouse" || vm_abort "a uinput mouse came up in sway"
  follow_device mouse
  : >"$VM_ARTIFACTS/floor-latencies.txt"
  for ((trial = 0; trial < trials; trial++)); do
    vm_pause "0.0$((20 + (trial * 1237 / 1000) % 5))"
    take_events
    mark
    send mouse "click left"
    vm_wait_for "the mouse's press" went_down mouse BTN_LEFT $((trial + 1))
    vm_wait_for "the mouse's press at the window" pressed_at_least 1
    echo "$((first_press - down_at))" >>"$VM_ARTIFACTS/floor-latencies.txt"
    vm_wait_for "the mouse's release at the window" buttons_up
  done
  report ""
  report "ours     hotkey key-down to first press at the window: $(latency_figures "$VM_ARTIFACTS/hotkey-latencies.txt")"
  report "ours     hotkey key-down to first press on its device: $(latency_figures "$VM_ARTIFACTS/hotkey-device-latencies.txt")"
  report "ydotool  hotkey key-down to first press: – (ydotool has no hotkey)"
  report "floor    a uinput mouse's press to the window: $(latency_figures "$VM_ARTIFACTS/floor-latencies.txt")"
fi
kill -TERM "$console_pid"
vm_wait_for "the console to end" buttons_up
read -r load _ </proc/loadavg
report ""
report "guest: $(nproc) CPU, load average at the end $load"
vm_summary
