#!/usr/bin/env bash
# Figures of the portal route in the headless GNOME session of
# tests/portal/session-lib.sh (run by bench/portal_bench.sh, inside its
# Debian system): for mouse and key runs at 100 and 1,000 per second, the
# rate at the window against the rate set, the clicks that arrived, and the
# processor time per click of strikeloom-console and of the desktop's side
# (mutter, xdg-desktop-portal and its GNOME backend). Prints figures; checks
# nothing.
#   portal-gnome-bench.sh CONSOLE TOOLS ARTIFACTS
set -uo pipefail
console_program=${1:?the strikeloom-console to run}
tools=${2:?the folder of portal-listener and desktop-keys}
out=${3:?the folder for the logs}
mkdir -p "$out"
# shellcheck source-path=SCRIPTDIR source=../tests/portal/session-lib.sh
source "$(dirname "$0")/../tests/portal/session-lib.sh"

ticks=$(getconf CLK_TCK)
cpu_of() {  # processor time of the processes, in clock ticks
  local pid sum=0
  for pid in "$@"; do
    [[ -r /proc/$pid/stat ]] && sum=$((sum + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$sum"
}
mapfile -t desktop_pids < <(printf '%s\n' "${pids[2]}" "${pids[3]}"; pgrep -f -x /usr/libexec/xdg-desktop-portal-gnome)

echo "kind rate clicks arrived rate_at_window error_% console_us_per_click desktop_us_per_click"
measure() {  # KIND NAME RATE CLICKS CHANGES...
  local kind=$1 name=$2 rate=$3 clicks=$4 before c0 d0 c1 d1 span
  shift 4
  config "$rate" "\"clickLimit\":$clicks" "$@"
  before=$(count "$kind $name")
  c0=$(cpu_of "$console_pid") d0=$(cpu_of "${desktop_pids[@]}")
  ask '{"cmd":"start"}' >/dev/null
  wait_for "the run to end" stopped || abort "the run ended"
  give_up=$((SECONDS + 20))
  all_in() { (($(count "$kind $name") - before >= clicks || SECONDS > give_up)); }
  wait_for "the run's events" all_in
  c1=$(cpu_of "$console_pid") d1=$(cpu_of "${desktop_pids[@]}")
  span=$(grep "^$kind $name " "$events" | tail -n "$clicks" |
    awk '{t = substr($3, 3); if (!n) first = t; last = t; n++} END {if (n > 1) printf "%.2f", (n - 1) / ((last - first) / 1e6)}')
  awk -v k="$kind/$name" -v r="$rate" -v n="$clicks" -v a="$(($(count "$kind $name") - before))" -v w="$span" \
    -v c="$((c1 - c0))" -v d="$((d1 - d0))" -v t="$ticks" 'BEGIN {
      printf "%s %s %d %d %s %.2f %.1f %.1f\n", k, r, n, a, w, (w - r) / r * 100, c / t / n * 1e6, d / t / n * 1e6 }'
}
measure button-press 1 100 1000
measure button-press 1 1000 5000
measure key-press a 100 1000 '"inputType":"keyboard"' '"keyVk":65'
measure key-press a 1000 5000 '"inputType":"keyboard"' '"keyVk":65'
