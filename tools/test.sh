#!/usr/bin/env bash
# Builds Strikeloom and runs every test: the steps in tools/test.d/ (the
# native tests in a release build, the engine's tests under ThreadSanitizer
# and under AddressSanitizer with UndefinedBehaviorSanitizer, the command
# fuzzer, the page's tests, the formatter and the linters). Installs what is
# missing first (tools/setup.sh), with the packages of the chosen steps' own
# lists (tools/test.d/STEP.packages).
#
# The steps are independent of each other and run side by side, at most
# STRIKELOOM_TEST_STEPS (default 2) at once, started in the order of their
# names. Each step's output goes to build/test-logs/STEP.log and is printed
# whole when the step ends; a summary with each step's time comes last. The
# command fails when any step fails, and says which.
#
# Usage: tools/test.sh [STEP...]   runs only the steps whose names contain
#                                  one of the words (e.g. tsan page)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1

steps=()
for step in tools/test.d/*.sh; do
  name=$(basename "$step" .sh)
  if (($# == 0)); then
    steps+=("$step")
    continue
  fi
  for word in "$@"; do
    if [[ $name == *"$word"* ]]; then
      steps+=("$step")
      break
    fi
  done
done
if ((${#steps[@]} == 0)); then
  echo "==== no step matches: $*" >&2
  exit 2
fi

# A step that needs packages of its own (a cross compiler, a desktop) names
# them in tools/test.d/STEP.packages, in the form of tools/apt-packages.txt:
# they are installed only when that step runs.
lists=()
for step in "${steps[@]}"; do
  if [[ -f ${step%.sh}.packages ]]; then
    lists+=("${step%.sh}.packages")
  fi
done
if ! tools/setup.sh "${lists[@]}"; then
  echo "==== the set-up failed (tools/setup.sh)" >&2
  exit 1
fi

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
slots=${STRIKELOOM_TEST_STEPS:-2}

declare -A name_of=() started_at=() result_of=()
failed=() skipped=()
total_cpu=0

# Each step runs in a process group of its own (job control), so that an
# interrupt can end it with everything it started (Xvfb, browsers, compilers).
set -m
stop_all() {
  trap - INT TERM
  for pid in "${!name_of[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null
  done
  wait 2>/dev/null
  echo "==== interrupted" >&2
  exit 130
}
trap stop_all INT TERM

# The last line of each step's log: its processor time, for comparing runs
# on a machine that others share.
TIMEFORMAT=$'\n''step times: %0R s wall, %0U s user, %0S s system'

duration() {
  local s=$1
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

start_step() {
  local step=$1 name
  name=$(basename "$step" .sh)
  { time bash "$step"; } >"$logs/$name.log" 2>&1 </dev/null &
  name_of[$!]=$name
  started_at[$!]=$SECONDS
  echo "==== $name started"
}

# Waits for the next step to end and prints its log whole.
finish_step() {
  local pid rc name took verdict
  wait -n -p pid
  rc=$?
  name=${name_of[$pid]}
  took=$((SECONDS - ${started_at[$pid]}))
  unset "name_of[$pid]" "started_at[$pid]"
  if ((rc == 0)); then
    verdict=passed
  elif ((rc == 77)); then
    # The step cannot run on this system, and its last line says why.
    verdict=skipped
    skipped+=("$name: $(grep -v -e '^$' -e '^step times: ' "$logs/$name.log" | tail -n 1)")
  else
    verdict="FAILED (exit status $rc)"
    failed+=("$name")
  fi
  local user_system cpu=0
  user_system=$(sed -n 's/^step times: .* \([0-9]*\) s user, \([0-9]*\) s system$/\1 + \2/p' "$logs/$name.log" | tail -n 1)
  [[ -n $user_system ]] && cpu=$((user_system))
  total_cpu=$((total_cpu + cpu))
  result_of[$name]=$(printf '%-24s %-26s %s  (processor time %s)' "$name" "$verdict" "$(duration "$took")" \
    "$(duration "$cpu")")
  echo "==== $name: $verdict in $(duration "$took"); its output:"
  cat "$logs/$name.log"
  echo "==== end of $name ($verdict)"
}

begin=$SECONDS
for step in "${steps[@]}"; do
  while ((${#name_of[@]} >= slots)); do
    finish_step
  done
  start_step "$step"
done
while ((${#name_of[@]} > 0)); do
  finish_step
done

echo "==== summary: $(duration $((SECONDS - begin))) in all, processor time $(duration "$total_cpu"); logs in $logs/"
for step in "${steps[@]}"; do
  echo "  ${result_of[$(basename "$step" .sh)]}"
done
for why in "${skipped[@]}"; do
  echo "==== skipped: $why"
done
if ((${#failed[@]})); then
  echo "==== FAILED: ${failed[*]}"
  exit 1
fi
echo "==== all tests passed"
