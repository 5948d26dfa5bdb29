#!/usr/bin/env bash
# Every benchmark in one command, with a one-page summary that shows each
# target beside its figure: the shipped strikeloom-console's clicks as the
# X server receives them beside xdotool's (rate, lateness, CPU per 1000
# clicks, quiet and beside one busy loop per core) and the hotkey's latency;
# the click worker's own lateness and CPU; the window's start-up, memory
# (private, and proportional) and CPU idle, minimised and during a run.
# Builds the release tree first (shared with the tests).
#
#   tools/bench.sh            # about 10 minutes
#   BENCH_QUICK=1 tools/bench.sh   # about 4 minutes, rougher figures
#   BENCH_LOAD=0 tools/bench.sh    # without the busy loops (they take every
#                                  # core for about 25 s)
#   BENCH_VM=1 tools/bench.sh      # also the Wayland session in the test VM,
#                                  # beside ydotool (bench/wayland-vm.sh):
#                                  # installs ydotool when missing (left
#                                  # out where the system has none, as
#                                  # Debian 13); about 4 minutes more
#   BENCH_SOAK=60 tools/bench.sh   # also an hour of clicking and then an
#                                  # hour of idling with the window open,
#                                  # and an hour of clicking minimised
#                                  # (brought back after each line), memory
#                                  # every 5 minutes (bench/soak_bench.py)
#
# The figures are only worth recording from a quiet machine: note the load
# average the summary prints beside them. Full outputs go to
# build/bench-logs/, the summary to build/bench-logs/summary.txt.
# BENCH_PRESET=main measures the developer's tree instead of the release one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
vm=${BENCH_VM:-}
tools/setup.sh ${vm:+tools/bench-packages.txt} >/dev/null
if [[ -n $vm ]] && ! command -v ydotool >/dev/null; then
  echo "bench: the Wayland benchmark measures beside ydotool, which this system's archive does not" \
    "carry (Debian 13 has none): it is left out" >&2
  vm=
fi
preset=${BENCH_PRESET:-release}
tree=build/$preset
if [[ ! -f $tree/CMakeCache.txt ]]; then
  cmake --preset "$preset" -DSTRIKELOOM_WERROR=OFF >/dev/null
fi
cmake --build --preset "$preset" --target worker_bench x11_bench webkit_floor strikeloom strikeloom-console >/dev/null

logs=build/bench-logs
mkdir -p "$logs"
quick=${BENCH_QUICK:-}
worker_s=${quick:+2}
load=${BENCH_LOAD:-$(nproc)}
x11_args=()
[[ -z $quick ]] || x11_args+=(--quick)
[[ $load == 0 ]] || x11_args+=(--load "$load")
export BENCH_IDLE_S=${BENCH_IDLE_S:-${quick:+20}}
[[ -n $BENCH_IDLE_S ]] || unset BENCH_IDLE_S

run() {  # name, command...
  local name=$1
  shift
  echo "== $name: $*" >&2
  if ! "$@" >"$logs/$name.txt" 2>&1; then
    echo "$name failed; see $logs/$name.txt" >&2
    return 1
  fi
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run worker "$tree/bench/worker_bench" "${worker_s:-5}"
run x11 "$tree/bench/x11_bench" "${x11_args[@]}"
run window python3 bench/window_bench.py "$tree"
[[ -z $vm ]] || run wayland-vm bench/wayland-vm.sh ${quick:+--quick}
soak=${BENCH_SOAK:-}
if [[ -n $soak ]]; then
  run soak-clicking python3 bench/soak_bench.py "$tree" --minutes "$soak"
  run soak-idle python3 bench/soak_bench.py "$tree" --minutes "$soak" --idle
  run soak-minimised python3 bench/soak_bench.py "$tree" --minutes "$soak" --minimised
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

{
  echo "Strikeloom benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $(uname -r)"
  echo "load average before: $load_before; after: $load_after${quick:+ (quick run)}"
  echo
  echo "The shipped strikeloom-console at the X server beside xdotool (x11_bench; quiet, then beside $load busy loops):"
  grep -E '^(who|ours|xdotool) ' "$logs/x11.txt"
  grep -E '^\(loaded' "$logs/x11.txt" || true
  echo
  grep -E '^(targets at|target )' "$logs/x11.txt"
  echo
  echo "The click worker linked in (worker_bench: lateness at the press, CPU from the first press to the last):"
  grep -E '^(who|ours) ' "$logs/worker.txt"
  echo
  echo "Window (target beside each figure; USS is private memory, PSS moves with other WebKit programs):"
  grep -E '^(exec to|memory .*all together|minimised: |restored: |CPU (idle|running).*(all together|all but the|the console|the window))' \
    "$logs/window.txt"
  for kind in ${soak:+clicking idle minimised}; do
    echo
    echo "$soak minutes, $(sed -n 1p "$logs/soak-$kind.txt") (private memory of all processes, target no growth: at the start," \
      "5 minutes in, at the end):"
    grep -E ' min  USS ' "$logs/soak-$kind.txt" | sed -n '1p;2p;$p' | cut -d'|' -f1
    grep -E 'back: ' "$logs/soak-$kind.txt" | sed -n '1p;$p' || true
    grep -E '^CPU over the run' "$logs/soak-$kind.txt"
  done
  if [[ -n $vm ]]; then
    echo
    echo "Wayland in the test VM beside ydotool (figures, not targets: software emulation):"
    sed -n '/^Wayland in the test VM/,$p' "$logs/wayland-vm.txt"
  fi
} | tee "$logs/summary.txt"
