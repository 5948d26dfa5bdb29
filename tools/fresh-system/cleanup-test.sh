#!/usr/bin/env bash
# The fresh-system harness gives its system's memory back however its run
# ends: a run ended by SIGTERM, SIGINT or SIGHUP while a step runs unmounts
# its tmpfs at once, and the next run releases what a killed one (SIGKILL)
# left, but never the system of a run that still runs. A stand-in run
# (tools/debian-system.sh's own functions, a tmpfs and a bind mount in it, a
# step that sleeps) takes the place of a real one; a few seconds in all. As
# root (mount); without it the test cannot run (exit status 77).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd -P)
if [[ $(id -u) -ne 0 ]]; then
  echo "cleanup-test: needs root (mount)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/strikeloom-cleanup-test.XXXXXX")
work=$(realpath "$work")
root=$work/system
mkdir -p "$work/archives"

cat >"$work/run.sh" <<STANDIN
#!/usr/bin/env bash
set -euo pipefail
source "$top/tools/debian-system.sh"
debian_release_stale "$root"
debian_release_on_exit "$root"
debian_fresh_folder "$root"
mkdir -p "$root/var/cache/apt/archives"
mount --bind "$work/archives" "$root/var/cache/apt/archives"
echo mounted
debian_in_background "\$@"
STANDIN
chmod +x "$work/run.sh"

source "$top/tools/debian-system.sh"
failures=0
fail() {
  echo "cleanup-test: $*" >&2
  failures=$((failures + 1))
}
mounted() { [[ -n $(debian_mounts_under "$root") ]]; }

# Starts a stand-in run whose step sleeps, in a process group of its own as
# the test command's steps are (job control, which also leaves SIGINT to
# the run: a shell without it has its background commands ignore SIGINT);
# `run` is its pid once it has mounted its system. SIGHUP is given back its
# default for the run: under nohup it arrives ignored, and a shell cannot
# trap a signal that was ignored when it started.
set -m
start_run() {
  env --default-signal=HUP "$work/run.sh" sleep 1000 >"$work/run.log" 2>&1 &
  run=$!
  local limit=$((SECONDS + 60))
  until grep -q '^mounted$' "$work/run.log"; do
    if ! kill -0 "$run" 2>/dev/null || ((SECONDS > limit)); then
      fail "the stand-in run did not come up: $(cat "$work/run.log")"
      return 1
    fi
    sleep 0.05
  done
}

# Waits (at most a minute) for the run to end; `status` is its exit status.
end_of_run() {
  local limit=$((SECONDS + 60))
  status=0
  while kill -0 "$run" 2>/dev/null; do
    if ((SECONDS > limit)); then
      kill -KILL "$run"
      fail "the run did not end within 60 s"
      break
    fi
    sleep 0.05
  done
  wait "$run" || status=$?
}

trap 'kill -KILL "$run" 2>/dev/null || true; debian_release "$root" || true; rm -rf "$work"' EXIT

for signal in TERM INT HUP; do
  start_run || continue
  kill -"$signal" "$run"
  end_of_run
  ((status == 128 + $(kill -l "$signal"))) || fail "SIG$signal: the run ended with status $status"
  if mounted; then
    fail "SIG$signal during a step left $(debian_mounts_under "$root" | tr '\n' ' ')mounted"
    debian_release "$root"
  fi
done

# Killed outright: its system stays until the next run releases it.
if start_run; then
  kill -KILL "$run"
  end_of_run 2>/dev/null  # without the shell's word of the kill
  mounted || fail "the killed run's system was gone already (the test shows nothing)"
  killed=$run
  "$work/run.sh" true >"$work/next.log" 2>&1 || fail "the next run failed: $(cat "$work/next.log")"
  grep -q "releasing the system a killed run (pid $killed) left at $root" "$work/next.log" ||
    fail "the next run did not say it released the killed run's system: $(cat "$work/next.log")"
  mounted && fail "the killed run's system is still mounted after the next run"
fi

# A run that still runs keeps its system: a second run on it fails instead.
if start_run; then
  if "$work/run.sh" true >"$work/second.log" 2>&1; then
    fail "a second run took the system of a run that still runs"
  fi
  grep -q "is the system of a run that still runs (pid $run)" "$work/second.log" ||
    fail "the second run did not say why it failed: $(cat "$work/second.log")"
  mounted || fail "the second run unmounted the system of the first"
  kill -TERM "$run"
  end_of_run
  mounted && fail "the first run's system is still mounted after its SIGTERM"
fi

if ((failures)); then
  echo "cleanup-test: $failures failures" >&2
  exit 1
fi
echo "cleanup-test: the harness released its system on SIGTERM, SIGINT, SIGHUP and after a SIGKILL"
