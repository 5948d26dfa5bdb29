# shellcheck shell=bash
# Helpers for scripts that tests/vm/run-in-vm.sh runs in the VM's Wayland
# session. Source it:  source "$VM_TOP/tests/vm/guest-lib.sh"
#
#   vm_check NAME COMMAND...     runs COMMAND, prints "PASS: NAME" or "FAIL: NAME"
#   vm_wait_for [--while PID] WHAT COMMAND...
#                                runs COMMAND until it succeeds (no limit of its
#                                own: the harness's script timeout bounds it);
#                                fails if process PID ends first
#   vm_abort WHY                 prints "FAIL: WHY" and the summary, and exits
#   vm_input_start ID mouse|keyboard NAME
#                                creates a uinput device with vm-input and waits
#                                until sway has taken it; its event node is in
#                                VM_INPUT_NODE[ID]
#   vm_input ID COMMAND          sends a command to it ("click left", "tap f6 1",
#                                see vm-input) and waits for its answer
#   vm_start NAME COMMAND...     starts a background process, ended at exit;
#                                its pid is in vm_last_pid
#   vm_pause SECONDS             sleeps without starting a program
#   vm_summary                   prints "N passed, N failed"; fails if any failed
#   vm_console_start PROGRAM     starts strikeloom-console PROGRAM on the wayland
#                                backend, reading commands from a FIFO the script
#                                writes on fd $console_fd; each answer is one
#                                line of $answers; its pid is in console_pid
# Processes started through these end when the script exits.

# A sleep that starts no program (each one costs under emulation): a read
# that times out on a FIFO nobody writes to.
vm_pause_dir=$(mktemp -d)
mkfifo "$vm_pause_dir/fifo"
exec {vm_pause_fd}<>"$vm_pause_dir/fifo"
rm -r "$vm_pause_dir"
vm_pause() { read -r -t "$1" -u "$vm_pause_fd" || :; }

vm_passed=0
vm_failed=0
vm_pids=()
declare -A VM_INPUT_NODE VM_INPUT_FD VM_INPUT_OUT VM_INPUT_ANSWERS

vm_pass() {
  echo "PASS: $1"
  vm_passed=$((vm_passed + 1))
}

vm_fail() {
  echo "FAIL: $1${2:+ ($2)}"
  vm_failed=$((vm_failed + 1))
}

vm_check() {
  local name=$1
  shift
  if "$@"; then vm_pass "$name"; else vm_fail "$name"; fi
}

vm_wait_for() {
  local pid='' what polls=0
  if [[ $1 == --while ]]; then
    pid=$2
    shift 2
  fi
  what=$1
  shift
  until "$@"; do
    if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; then
      echo "# gave up waiting for $what: process $pid ended"
      return 1
    fi
    polls=$((polls + 1))
    ((polls % 100 == 0)) && echo "# still waiting for $what"
    vm_pause 0.1
  done
}

vm_start() {
  local name=$1
  shift
  "$@" &
  vm_last_pid=$!
  vm_pids+=("$vm_last_pid")
  echo "# started $name (pid $vm_last_pid)"
}

vm_abort() {
  vm_fail "$1"
  vm_summary
  exit 1
}

vm_sway_has_input() {
  swaymsg -t get_inputs | grep -qF "\"name\": \"$1\""
}

vm_input_start() {
  local id=$1 kind=$2 name=$3 dir fd pid
  dir=$(mktemp -d)
  mkfifo "$dir/in"
  "$VM_TOOLS/vm-input" "$kind" "$name" <"$dir/in" >"$dir/out" &
  pid=$!
  vm_pids+=("$pid")
  exec {fd}>"$dir/in"
  VM_INPUT_FD[$id]=$fd
  VM_INPUT_OUT[$id]=$dir/out
  VM_INPUT_ANSWERS[$id]=1
  vm_wait_for --while "$pid" "the $kind $name to exist" grep -q '^ready ' "$dir/out" || return 1
  VM_INPUT_NODE[$id]=$(sed -n 's/^ready //p' "$dir/out")
  vm_wait_for --while "$pid" "sway to take the $kind $name" vm_sway_has_input "$name" || return 1
  echo "# $kind $name is ${VM_INPUT_NODE[$id]}"
}

vm_input_answered() {
  (($(wc -l <"${VM_INPUT_OUT[$1]}") > VM_INPUT_ANSWERS[$1]))
}

vm_input() {
  local id=$1 answer
  shift
  echo "$*" >&"${VM_INPUT_FD[$id]}"
  vm_wait_for "$id to answer '$*'" vm_input_answered "$id"
  VM_INPUT_ANSWERS[$id]=$((VM_INPUT_ANSWERS[$id] + 1))
  answer=$(tail -n 1 "${VM_INPUT_OUT[$id]}")
  [[ $answer == ok ]] || { echo "# $id: $answer"; return 1; }
}

vm_summary() {
  echo "$vm_passed passed, $vm_failed failed"
  ((vm_failed == 0))
}

vm_cleanup() {
  local id fd pid
  for id in "${!VM_INPUT_FD[@]}"; do
    fd=${VM_INPUT_FD[$id]}
    exec {fd}>&-
  done
  for pid in "${vm_pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap vm_cleanup EXIT

vm_console_start() {
  local dir
  dir=$(mktemp -d)
  mkfifo "$dir/in"
  answers=$VM_ARTIFACTS/console-answers.txt
  : >"$answers"
  # Opened for reading and writing first, so the console's open of it does not
  # wait for a writer. (console_fd, answers and console_pid are the caller's.)
  # shellcheck disable=SC2034
  exec {console_fd}<>"$dir/in"
  # shellcheck disable=SC2016 # the inner shell expands them
  vm_start "strikeloom-console" bash -c 'exec "$0" --backend wayland <"$1" >"$2" 2>"$3"' \
    "$1" "$dir/in" "$answers" "$VM_ARTIFACTS/console-stderr.txt"
  # shellcheck disable=SC2034
  console_pid=$vm_last_pid
}
