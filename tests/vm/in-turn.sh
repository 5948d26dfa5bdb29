#!/usr/bin/env bash
# Runs several scripts one after another in one boot of the test VM, so that
# the boot is paid once:
#
#   tests/vm/run-in-vm.sh tests/vm/in-turn.sh DIR "SCRIPT [ARG...]" ...
#
# Each argument is a script with its arguments, split at spaces. Each script
# runs as run-in-vm.sh would run it alone, with VM_ARTIFACTS a folder of its
# own named after it (DIR/NAME on the host), and its output behind a line
# that names it. All of them run; the status is 0 when each ended with 0,
# else the first failure's.
set -uo pipefail
all=$VM_ARTIFACTS
status=0
for job in "$@"; do
  read -r -a words <<<"$job"
  script=${words[0]}
  name=$(basename "$script" .sh)
  mkdir -p "$all/$name"
  echo "=== $name"
  start=$SECONDS
  runner=("$script")
  [[ -x $script ]] || runner=(bash "$script")
  VM_ARTIFACTS=$all/$name "${runner[@]}" "${words[@]:1}" </dev/null
  code=$?
  echo "=== $name ended with status $code after $((SECONDS - start)) s"
  ((status != 0)) || status=$code
done
exit "$status"
