#!/usr/bin/env bash
# The program's window in the VM's Wayland session, beside a native Wayland
# GTK listener window: the window comes up as a Wayland (xdg-shell) client on
# the wayland backend; a uinput test keyboard taps F6 for 1 ms and clicks
# arrive at the listener at the set rate; F6 again stops them; nothing is
# left held after the stop, nor after SIGTERM in the middle of a long press;
# grim saves a screenshot of both windows while the page shows a run. WebKit
# is slow under emulation: give the VM VM_CPUS=2 VM_MEMORY=2048. Run it with
# tests/vm/run-in-vm.sh tests/vm/wayland-window.sh DIR PROGRAM.
set -uo pipefail
source "$VM_TOP/tests/vm/guest-lib.sh"
program=${1:?the strikeloom program to run}

source "$VM_TOP/tests/vm/listener-lib.sh"
pressed_now() { [[ $(grep '^button-' "$events" | tail -n 1 | cut -d' ' -f1) == button-press ]]; }
# Microseconds of the listener's clock on the last line that starts with $1.
last_time() { grep "^$1 " "$events" | tail -n 1 | sed 's/.* t=//'; }
# Whether the screen shows the page's working layout: the strip where its top
# bar is drawn holds many shades (text), where a blank window or the loader
# shows one. (The program's window has the right half of the 1280x720
# output, below sway's title bar.) The screen lags well behind the page
# under emulation.
page_on_screen() {
  local shades
  shades=$(grim -g '650,30 300x30' -t ppm - | tail -c $((300 * 30 * 3)) | od -An -v -tu1 | tr -s ' ' '\n' | sort -u | wc -l)
  ((shades > 16))
}

# The program starts from settings of its own, stored where earlier builds
# kept them, in its web view's local storage (WebKit's SQLite table of
# UTF-16 values), as the page itself would have stored them (the program
# brings them over into its settings file): the defaults (toggle mode, F6,
# the left button) with 5 clicks a second, each held for 75% of its
# interval, so that a press is long enough to end the program in. (A
# release 50 ms before the next press stays clear of libinput's button
# debouncing, which drops a release and the press after it as a bounce when
# they come within 25 ms of the press before, or within 12 ms of each other
# once it has seen a bounce.)
rate=5
duty=75
command -v sqlite3 >/dev/null || vm_abort "sqlite3 is installed (tools/setup.sh)"
home=$(mktemp -d)
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_STATE_HOME=$home/state
storage=$XDG_DATA_HOME/strikeloom/localstorage
mkdir -p "$storage"
utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \n'; }
cfg_hex=$(utf16_hex "{\"rate\":$rate,\"dutyCycle\":$duty,\"cpsOffsetEnabled\":false}")
sqlite3 "$storage/strikeloom_app_0.localstorage" \
  "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL);
   INSERT INTO ItemTable VALUES ('strikeloom.cfg', X'$cfg_hex');" || vm_abort "the settings were stored"

vm_start "the listener window" env GDK_BACKEND=wayland "$VM_TOOLS/vm-listener" "$events"
vm_wait_for --while "$vm_last_pid" "the listener to draw" grep -q '^ready ' "$events" ||
  vm_abort "the listener window came up"
vm_input_start keyboard keyboard "vm-test-keyboard" || vm_abort "a uinput keyboard came up in sway"

log=$VM_ARTIFACTS/strikeloom-output.txt
: >"$log"
# shellcheck disable=SC2016 # expanded by the inner shell, from its arguments
vm_start "strikeloom" bash -c 'exec env WEBKIT_DISABLE_COMPOSITING_MODE=1 G_MESSAGES_DEBUG=strikeloom "$0" >"$1" 2>&1' \
  "$program" "$log"
pid=$vm_last_pid
started=$SECONDS
# The page sends its stored settings to the engine with its first drawing,
# and its working layout's size once its loader has run.
vm_wait_for --while "$pid" "the page's first status" grep -q 'the page has its first status' "$log" ||
  vm_abort "the page got its first status"
vm_wait_for --while "$pid" "the page's working layout" grep -q 'the page has its working layout' "$log" ||
  vm_abort "the page reached its working layout"
echo "# the page had its working layout $((SECONDS - started)) s after the start"
vm_check "the program uses the wayland backend" grep -q 'using the wayland backend' "$log"
vm_check "sway shows the program's window as an xdg-shell (Wayland) client" \
  swaymsg -q '[app_id="app.strikeloom.Strikeloom" shell="xdg_shell" tiling] focus'
vm_check "the listener is tiled beside it" swaymsg -q '[app_id="vm-listener" tiling] focus'

# The listener, opened first, has the left half of the 1280x720 output.
swaymsg -q seat seat0 cursor set 320 400

# (a) A 1 ms tap of F6 starts clicks at the set rate; F6 again stops them.
send keyboard tap f6 1
vm_wait_for --while "$pid" "fifteen clicks at the listener" at_least button-press 15 ||
  vm_abort "clicks came to the listener"
send keyboard tap f6 1
# The run's last press is released at the stop, and no click follows.
vm_wait_for "every press of the run to be released" buttons_up
stopped_at=$(count button-press)
rate_seen=$(awk '/^button-press 1 /{t=substr($3,3); if(!n) first=t; last=t; n++} END{if(n>1) printf "%.2f", (n-1)/((last-first)/1e6)}' "$events")
# A figure, not a check: under software emulation on a busy host the
# compositor falls behind.
echo "# $stopped_at clicks at the listener, $rate_seen per second there (set: $rate)"
vm_check "every click was a left click" test "$(grep -c '^button-press 1 ' "$events")" -eq "$stopped_at"
vm_pause 1
vm_check "nothing is held after the stop" buttons_up
vm_check "no click came after the stop" test "$(count button-press)" -eq "$stopped_at"

# (b) SIGTERM in the middle of a press (held 75% of each interval) releases
# it before the program ends.
send keyboard tap f6 1
vm_wait_for "the run to click again" at_least button-press $((stopped_at + 2))
# The screenshot shows the page in the middle of this run.
vm_wait_for "the page's working layout to show on the screen" page_on_screen
grim "$VM_ARTIFACTS/strikeloom-window.png"
vm_check "grim saved a screenshot" test -s "$VM_ARTIFACTS/strikeloom-window.png"
vm_wait_for "a press in progress" pressed_now
kill -TERM "$pid"
vm_wait_for "the press to be released after SIGTERM" buttons_up
held_ms=$((($(last_time button-release) - $(last_time button-press)) / 1000))
echo "# the last press was released $held_ms ms after it began (a run's own release: $((1000 * duty / 100 / rate)) ms)"
vm_check "the button is up after SIGTERM" buttons_up
wait "$pid"
code=$?
vm_check "the program ended on SIGTERM with status 0" test "$code" -eq 0
# The page read the settings stored above (where earlier builds kept them),
# and stored them back whole (in its own order, the unit after the rate) in
# the program's settings file before the program ended: the record's JSON
# text as a JSON string there.
vm_check "the page started from the stored settings" \
  grep -qF "\\\"rate\\\":$rate,\\\"unit\\\":\\\"s\\\"" "$XDG_DATA_HOME/strikeloom/settings.json"
vm_summary
