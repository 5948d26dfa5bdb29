#!/usr/bin/env bash
# strikeloom-console as a process: one answer line per non-blank input line,
# the backend named on standard error, exit status 0 at the end of input or
# of its output.
set -euo pipefail
console=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT

out=$(printf '%s\n' '{"cmd":"get_status"}' '' '{"cmd":"nope"}' '{"cmd":"toggle"}' '{"cmd":"toggle"}' |
      "$console" 2>"$err")
expected_first='{"running":false,"count":0,"elapsed":0.0,"actualCps":0.0,"targetCps":9.8,"intervalMs":102.0408163265306,"message":"Ready"}'
[[ $(sed -n 1p <<<"$out") == "$expected_first" ]] || { echo "unexpected first answer: $out"; exit 1; }
[[ $(sed -n 2p <<<"$out") == error:* ]] || { echo "no error line: $out"; exit 1; }
[[ $(sed -n 3p <<<"$out") == '{"running":true,'* ]] || { echo "toggle did not start: $out"; exit 1; }
[[ $(sed -n 4p <<<"$out") == *'"message":"Stopped"}' ]] || { echo "toggle did not stop: $out"; exit 1; }
[[ $(wc -l <<<"$out") -eq 4 ]] || { echo "expected 4 lines: $out"; exit 1; }
grep -q 'using the null backend' "$err" || { echo "backend not named: $(cat "$err")"; exit 1; }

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
