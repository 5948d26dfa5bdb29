#!/bin/bash
# Runs inside the clean system, in a network namespace of its own (so that
# its X server's abstract socket meets no other server of the machine): a
# private Xvfb, then the program until its page has had its first status and
# its window has grown to the working size; a dump of the screen in each
# theme; then SIGTERM, which must end the program with status 0.
#   window-check.sh [COMMAND [ARG...]]   (default: the installed strikeloom;
#                                         a command that ends in exec of it)
# Everything lands in /tmp/window/: the logs, display.xwd files of the screen
# (dark.xwd, light.xwd) and the window's geometry (geometry).
set -euo pipefail
out=/tmp/window
mkdir -p "$out/fb" "$out/home"

fail() {
  echo "window-check: $*" >&2
  echo "---- the program's output" >&2
  cat "$out/program.log" >&2 || true
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$out/fb" -nolisten tcp -noreset 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
program=
trap 'kill $program $xvfb 2>/dev/null || true; wait' EXIT
until [[ -s $out/display ]]; do
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended: $(cat "$out/xvfb.log")"
  sleep 0.1
done
read -r number <"$out/display"
export DISPLAY=:$number
screen=$out/fb/Xvfb_screen0

# A user's session, in a home of its own. The debug messages of the program's
# own log domain say when its page has had its first status.
export HOME=$out/home XDG_DATA_HOME=$out/home/.local/share XDG_CACHE_HOME=$out/home/.cache \
  XDG_CONFIG_HOME=$out/home/.config G_MESSAGES_DEBUG=strikeloom
started=$(date +%s%N)
if (($# == 0)); then set -- strikeloom; fi
"$@" >"$out/program.log" 2>&1 </dev/null &
program=$!

# Waits until the command succeeds, as long as the program runs.
wait_for() {
  local what=$1
  shift
  until "$@"; do
    kill -0 "$program" 2>/dev/null || fail "the program ended before $what"
    sleep 0.1
  done
}
wait_for "its page had its first status" grep -q "the page has its first status" "$out/program.log"
echo "window-check: the page had its first status $((($(date +%s%N) - started) / 1000000)) ms after the start"

visible_window() { window=$(xdotool search --onlyvisible --name '^Strikeloom$' | head -n 1) && [[ -n $window ]]; }
wait_for "its window showed" visible_window
grown() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [[ $WIDTH -eq 820 && $HEIGHT -eq 580 ]]
}
wait_for "its window grew to 820x580" grown
echo "$X $Y $WIDTH $HEIGHT" >"$out/geometry"

# The screen is still once two seconds of dumps are all the same.
still() {
  local same=0
  cp "$screen" "$out/before.xwd"
  while ((same < 8)); do
    sleep 0.25
    cp "$screen" "$out/after.xwd"
    if cmp -s "$out/before.xwd" "$out/after.xwd"; then
      same=$((same + 1))
    else
      same=0
      mv "$out/after.xwd" "$out/before.xwd"
    fi
  done
}
click() {
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  xdotool mousemove 640 1000 # off the window, so that nothing shows a hover
  still
}

# The page's first look, in its default theme.
xdotool mousemove 640 1000
still
cp "$out/before.xwd" "$out/dark.xwd"
# Settings, its Light theme, back to Simple.
click 444 20
click 368 116
click 173 20
cp "$out/before.xwd" "$out/light.xwd"

kill -TERM "$program"
status=0
wait "$program" || status=$?
program=
[[ $status -eq 0 ]] || fail "SIGTERM ended the program with status $status"
echo "window-check: SIGTERM ended the program with status 0"
