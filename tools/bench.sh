#!/usr/bin/env bash
# Every benchmark in one command, with a one-page summary: the click worker
# beside xdotool (cadence and CPU per 1000 clicks), what the X server
# receives and the hotkey's latency, and the window's start-up, memory and
# idle CPU. Builds the release tree first (shared with the tests).
#
#   tools/bench.sh            # about 8 minutes
#   BENCH_QUICK=1 tools/bench.sh   # about 2 minutes, rougher figures
#   BENCH_VM=1 tools/bench.sh      # also the Wayland session in the test VM,
#                                  # beside ydotool (bench/wayland-vm.sh):
#                                  # installs ydotool when missing (left
#                                  # out where the system has none, as
#                                  # Debian 13); about 4 minutes more
#   BENCH_SOAK=60 tools/bench.sh   # also an hour of clicking and then an
#                                  # hour of idling with the window open,
#                                  # memory every 5 minutes
#                                  # (bench/soak_bench.py)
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
cmake --build --preset "$preset" --target worker_bench x11_bench webkit_floor strikeloom >/dev/null

logs=build/bench-logs
mkdir -p "$logs"
quick=${BENCH_QUICK:-}
worker_s=${quick:+2}
x11_arg=${quick:+--quick}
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
run worker $tree/bench/worker_bench ${worker_s:-5}
run x11 $tree/bench/x11_bench ${x11_arg}
run window python3 bench/window_bench.py $tree
[[ -z $vm ]] || run wayland-vm bench/wayland-vm.sh ${quick:+--quick}
soak=${BENCH_SOAK:-}
if [[ -n $soak ]]; then
  run soak-clicking python3 bench/soak_bench.py $tree --minutes "$soak"
  run soak-idle python3 bench/soak_bench.py $tree --minutes "$soak" --idle
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

{
  echo "Strikeloom benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $(uname -r)"
  echo "load average before: $load_before; after: $load_after${quick:+ (quick run)}"
  echo
  echo "Click worker beside xdotool (targets: CPU <= 0.25 s per 1000 at 100/s, <= 0.20 at 1000/s;"
  echo "error within 0.01 %, p99 lateness within 0.25 ms at 100 and 1000/s; >= 99.9 % of 10000/s):"
  grep -E '^(who|ours|xdotool) ' "$logs/worker.txt"
  echo
  echo "X server and hotkey (target: key-down to first press median <= 1.5 ms, p95 <= 3 ms):"
  grep -E '^hotkey' "$logs/x11.txt"
  echo
  echo "Window (targets: mapped <= 150 ms, first status <= 600 ms; PSS <= 140 MiB, no growth;"
  echo "idle <= 0.5 % of a core open, <= 0.1 % minimised):"
  grep -E '^(exec to|PSS .*all together|CPU (idle|running), .*all together)' "$logs/window.txt"
  for kind in ${soak:+clicking idle}; do
    echo
    echo "$soak minutes $kind, window open (private memory of all processes: at the start, 5 minutes in, at the end):"
    grep -E ' min  USS ' "$logs/soak-$kind.txt" | sed -n '1p;2p;$p' | cut -d'|' -f1
    grep -E '^CPU over the run' "$logs/soak-$kind.txt"
  done
  if [[ -n $vm ]]; then
    echo
    echo "Wayland in the test VM beside ydotool (figures, not targets: software emulation):"
    sed -n '/^Wayland in the test VM/,$p' "$logs/wayland-vm.txt"
  fi
} | tee "$logs/summary.txt"
