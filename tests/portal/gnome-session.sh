#!/usr/bin/env bash
# strikeloom-console on the portal backend in a headless GNOME session:
# mutter (--headless, one virtual monitor), xdg-desktop-portal with its
# GNOME backend and PipeWire, all on a session bus of the script's own. The
# console's RemoteDesktop session makes the desktop ask its permission; the
# script answers the dialog as a person at the keyboard would, through
# Mutter's own remote desktop API (desktop-keys). Then, at a native GTK
# Wayland window (the listener): clicks, double clicks, right clicks and
# key runs, lower and upper case, at 100 and 1000 per second, each stopped
# by its click limit with exactly as many clicks at the window as the
# engine counted; a run with a failsafe on says the failsafes cannot work;
# nothing stays held after a stop. Run inside the Debian system of
# tools/test.d/75-portal-gnome.sh:
#   gnome-session.sh CONSOLE TOOLS ARTIFACTS
set -uo pipefail
console_program=${1:?the strikeloom-console to run}
tools=${2:?the folder of portal-listener and desktop-keys}
out=${3:?the folder for the logs}
mkdir -p "$out"
# shellcheck source-path=SCRIPTDIR source=session-lib.sh
source "$(dirname "$0")/session-lib.sh"

shifts_before=$(count 'key-press Shift_L')
platform=$(ask '{"cmd":"get_platform"}')
note "get_platform: $platform"
check "get_platform answers the portal backend" grep -q '^{"backend":"portal","session":"wayland",' <<<"$platform"

# run KIND NAME LIMIT RATE CHANGES...: a run at RATE ended by its limit of
# LIMIT; the window must receive exactly LIMIT × per-click events of NAME
# (a line "KIND NAME"), none after, and nothing held.
run() {
  local kind=$1 name=$2 expected=$3 rate=$4 before arrived give_up
  shift 4
  config "$rate" "$@"
  before=$(count "$kind $name")
  ask '{"cmd":"start"}' >/dev/null
  wait_for "the run to end at its limit" stopped || abort "the run ended"
  give_up=$((SECONDS + 20))
  all_in() { (($(count "$kind $name") - before >= expected || SECONDS > give_up)); }
  wait_for "the run's events at the window" all_in
  arrived=$(($(count "$kind $name") - before))
  note "$kind $name: $arrived of $expected at $rate per second; the engine: $(status_field count) clicks, $(status_field message)"
  check "$rate/s, $*: $expected × $kind $name at the window" test "$arrived" -eq "$expected"
}

run button-press 1 200 100 '"clickLimit":200'
check "the run said it went through the desktop portal" grep -q '"message":"Clicking (desktop portal)"' "$answers"
check "the run ended at its limit" test "$(status_field message)" = '"Reached 200 clicks"'
run button-press 1 1000 1000 '"clickLimit":1000'
run button-press 1 100 100 '"clickLimit":50' '"clickType":"double"'
run button-press 3 100 100 '"clickLimit":100' '"button":"right"'
run button-press 3 1000 1000 '"clickLimit":1000' '"button":"right"'
run key-press a 100 100 '"inputType":"keyboard"' '"keyVk":65' '"clickLimit":100'
run key-press A 100 100 '"inputType":"keyboard"' '"keyVk":65' '"keyUpper":true' '"clickLimit":100'
run key-press a 1000 1000 '"inputType":"keyboard"' '"keyVk":65' '"clickLimit":1000'
run key-press A 1000 1000 '"inputType":"keyboard"' '"keyVk":65' '"keyUpper":true' '"clickLimit":1000'
check "Shift was pressed around the upper-case letters" test "$(($(count 'key-press Shift_L') - shifts_before))" -eq 1100
check "the last key is up" test "$(grep '^key-' "$events" | tail -n 1 | cut -d' ' -f1)" = key-release

# A run with a failsafe on says the failsafes cannot work, and a stop
# leaves nothing held.
config 20 '"failsafeCorner":true'
clicks_before=$(count 'button-press 1')
ask '{"cmd":"start"}' >/dev/null
says_blind() {
  [[ $(status_field message) == '"Clicking (desktop portal — failsafes unavailable on this desktop)"' ]]
}
check "a run with a failsafe on says the failsafes are unavailable" wait_for "the run's message" says_blind
more_clicks() { (($(count 'button-press 1') > clicks_before + 2)); }
check "its clicks arrive" wait_for "its clicks" more_clicks
ask '{"cmd":"stop"}' >/dev/null
buttons_up() { (($(count button-release) == $(count button-press))); }
check "every press was released after the stop" wait_for "the releases" buttons_up

# A portal of version 1 keeps no permission: nothing is stored. One of
# version 2 hands back a token for the next start, kept for the user alone.
token=$HOME/.local/state/strikeloom/portal-restore-token
version=$(gdbus call --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
  -m org.freedesktop.DBus.Properties.Get org.freedesktop.portal.RemoteDesktop version | sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
note "the RemoteDesktop portal's version: $version"
if ((version >= 2)); then
  check "the desktop's token is kept for the next start, for the user alone" \
    test "$(stat -c %a "$token" 2>/dev/null)" = 600
else
  check "no permission token is kept on a portal of version 1" test ! -e "$token"
fi

# On version 2 the next start of the program is allowed by the kept
# token: no dialog, and its runs click (and type) at once.
if ((version >= 2)); then
  stop_console
  start_console
  note "the program started again"
  run button-press 1 100 100 '"clickLimit":100'
  run key-press a 100 100 '"inputType":"keyboard"' '"keyVk":65' '"clickLimit":100'
  check "the restored start showed no dialog: the listener kept the focus" focused
fi

echo "$((checks - failures)) passed, $failures failed"
((failures == 0))
