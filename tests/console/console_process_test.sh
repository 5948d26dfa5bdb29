#!/usr/bin/env bash
# strikeloom-console as a process: one answer line per non-blank input line,
# the backend named on standard error, exit status 0 at the end of input or
# of its output; the null backend named runs dry, taken by default it
# refuses to start.
set -euo pipefail
console=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT

out=$(printf '%s\n' '{"cmd":"get_status"}' '' '{"cmd":"nope"}' '{"cmd":"toggle"}' '{"cmd":"toggle"}' |
      "$console" --backend null 2>"$err")
expected_first='{"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,"intervalMs":102.0408163265306,"message":"Ready"}'
[[ $(sed -n 1p <<<"$out") == "$expected_first" ]] || { echo "unexpected first answer: $out"; exit 1; }
[[ $(sed -n 2p <<<"$out") == error:* ]] || { echo "no error line: $out"; exit 1; }
[[ $(sed -n 3p <<<"$out") == '{"running":true,'* ]] || { echo "toggle did not start: $out"; exit 1; }
[[ $(sed -n 4p <<<"$out") == *'"message":"Stopped"}' ]] || { echo "toggle did not stop: $out"; exit 1; }
[[ $(wc -l <<<"$out") -eq 4 ]] || { echo "expected 4 lines: $out"; exit 1; }
grep -q 'using the null backend' "$err" || { echo "backend not named: $(cat "$err")"; exit 1; }

# Without a display the default falls back to the null backend, which
# reaches nothing: a start is refused with the reason, and the console says
# so as it starts.
out=$(printf '%s\n' '{"cmd":"toggle"}' | "$console" 2>"$err")
refused='"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,"intervalMs":102.0408163265306,"message":"Could not start clicking: no input can reach this desktop (x11: no display (DISPLAY is not set))"}'
[[ $out == "{$refused" ]] || { echo "the fallback did not refuse: $out"; exit 1; }
grep -q 'using the null backend: no input can reach this desktop' "$err" || { echo "the fallback not told: $(cat "$err")"; exit 1; }

# Lines nested 100,000 levels deep, wherever the depth is: each refused with
# one answer line, and the console answers on.
open=$(head -c 100000 /dev/zero | tr '\0' '[')
close=${open//[/]}
deep_lines=(
  "$open$close"
  "{\"cmd\":$open$close}"
  "{\"cmd\":\"start\",\"args\":$open$close}"
  "{\"cmd\":\"set_config\",\"args\":{\"config\":{\"rate\":$open$close}}}"
  "{\"cmd\":\"set_capturing\",\"args\":{\"capturing\":$open$close}}"
  "{\"cmd\":\"nope\",\"args\":$open$close}"
)
status=0
out=$(printf '%s\n' "${deep_lines[@]}" '{"cmd":"get_status"}' | "$console" 2>"$err") || status=$?
[[ $status -eq 0 ]] || { echo "deeply nested lines: exit status $status"; exit 1; }
too_deep='error: the line is nested more than 64 levels deep'
for i in 1 2 3 4 5 6; do
  [[ $(sed -n "${i}p" <<<"$out") == "$too_deep" ]] || { echo "deeply nested line $i: $(sed -n "${i}p" <<<"$out")"; exit 1; }
done
[[ $(sed -n 7p <<<"$out") == "$expected_first" ]] || { echo "no status after the deep lines: $out"; exit 1; }

# A line of 100 MB without an end in sight: refused once it passes 16 MiB
# and read to its end without being kept (it took 1.25 GB before), and the
# console answers on. Its peak memory is read while it still runs.
fifo=$(mktemp -u)
answers=$(mktemp)
mkfifo "$fifo"
trap 'rm -f "$err" "$fifo" "$answers"' EXIT
"$console" <"$fifo" >"$answers" 2>/dev/null &
pid=$!
exec 3>"$fifo"
{ head -c 100000000 /dev/zero | tr '\0' '['; echo; echo '{"cmd":"get_status"}'; } >&3
# Generous limits, so that a console that hangs fails here, and says so.
limit=$((SECONDS + 120))
until [[ $(wc -l <"$answers") -ge 2 ]]; do
  kill -0 "$pid" 2>/dev/null || { echo "the console ended on a long line"; exit 1; }
  ((SECONDS < limit)) || { kill -KILL "$pid"; echo "no answer after the long line within 120 s"; exit 1; }
  sleep 0.05
done
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
exec 3>&-
limit=$((SECONDS + 120))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS < limit)) || { kill -KILL "$pid"; echo "the console did not end within 120 s of its input's end"; exit 1; }
  sleep 0.05
done
wait "$pid"
too_long='error: the line is longer than 16777216 bytes (16 MiB), the most a line may hold'
[[ $(sed -n 1p "$answers") == "$too_long" ]] || { echo "long line: $(head -c 200 "$answers")"; exit 1; }
[[ $(sed -n 2p "$answers") == "$expected_first" ]] || { echo "no status after the long line"; exit 1; }
# 16 MiB kept at most, and what the sanitizers add; far below the line's size.
(( peak_kb < 400000 )) || { echo "the long line took $peak_kb kB"; exit 1; }

# Nobody reads the answers any more: the console ends as at the end of its
# input, with status 0.
set +e
yes '{"cmd":"get_status"}' | "$console" 2>/dev/null | head -n 1 >/dev/null
statuses=("${PIPESTATUS[@]}")
set -e
[[ ${statuses[1]} -eq 0 ]] || { echo "the console ended with status ${statuses[1]} once its reader had gone"; exit 1; }

if "$console" --backend nosuch </dev/null 2>"$err"; then echo "an unknown backend was accepted"; exit 1; fi
grep -q 'unknown backend' "$err"
echo ok
