# shellcheck shell=bash disable=SC2154 # $console_program, $tools and $out: set by the script that sources it
# The headless GNOME session of the portal tests, for scripts that source it
# inside the Debian system of tests/portal/run.sh, with $console_program,
# $tools and $out set: mutter (--headless, one virtual monitor),
# xdg-desktop-portal with its GNOME backend and PipeWire on a session bus of
# its own, a native GTK Wayland window covering the monitor that records
# what it receives ($events; count KIND NAME), and strikeloom-console on the
# portal backend (ask JSON, status_field NAME, stopped, config RATE
# CHANGES...). The desktop's dialog is answered, the first click has arrived
# and the listener has the keyboard's focus when it returns. Also check
# WHAT COMMAND..., note TEXT, abort WHAT, wait_for WHAT COMMAND....
checks=0 failures=0 pids=()
note() { echo "# [$SECONDS s] $*"; }
check() {
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok $checks - $what"
  else
    failures=$((failures + 1))
    echo "not ok $checks - $what"
  fi
}
abort() {
  echo "not ok - $*: it did not" >&2
  for log in "$out"/*.log; do
    echo "---- $log (last lines)" >&2
    tail -n 15 "$log" >&2
  done
  exit 1
}
# wait_for WHAT COMMAND...: until COMMAND succeeds, at most 60 s.
wait_for() {
  local what=$1 until=$((SECONDS + 60))
  shift
  until "$@"; do
    ((SECONDS < until)) || { echo "# gave up waiting for $what" >&2 && return 1; }
    sleep 0.05
  done
}
start() {  # start LOG COMMAND...
  local log=$1
  shift
  "$@" >"$out/$log" 2>&1 &
  pids+=($!)
}
work=$(mktemp -d)
cleanup() {
  local pid
  exec {console_fd}>&- 2>/dev/null
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# The session: its bus, runtime folder and home of its own.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
start bus.log dbus-daemon --session --nofork --address="unix:path=$work/bus"
wait_for "the session bus" test -S "$work/bus" || abort "the session bus came up"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
# The desktop's own setting that turns animations off (Settings,
# Accessibility, Reduce Animation): the switch of the desktop's dialog then
# turns on as it is pressed rather than at the end of its animation, so a
# key that follows sees it on (GTK's switch takes its new state only once
# it has moved).
gsettings set org.gnome.desktop.interface enable-animations false ||
  abort "the desktop's animations were turned off"
start pipewire.log pipewire
start mutter.log mutter --headless --wayland --no-x11 --virtual-monitor 1280x800
wait_for "mutter's Wayland socket" test -S "$XDG_RUNTIME_DIR/wayland-0" || abort "mutter came up"
export WAYLAND_DISPLAY=wayland-0
start portal.log /usr/libexec/xdg-desktop-portal --verbose
on_bus() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1" |
    grep -q true
}
wait_for "the portal" on_bus org.freedesktop.portal.Desktop || abort "the portal came up"
note "mutter $(mutter --version | head -n 1 | awk '{print $2}'), xdg-desktop-portal $(dpkg-query -W -f '${Version}' xdg-desktop-portal), its GNOME backend $(dpkg-query -W -f '${Version}' xdg-desktop-portal-gnome)"

events=$out/listener-events.txt
: >"$events"
count() { grep -c "^$1 " "$events"; }
# Covering the monitor, so that it is under the pointer wherever that is.
start listener.log env GDK_BACKEND=wayland "$tools/portal-listener" "$events" Listener fullscreen
focused() { [[ $(grep -E '^focus-(in|out) ' "$events" | tail -n 1 | cut -d' ' -f1) == focus-in ]]; }
wait_for "the listener to draw" grep -q '^ready ' "$events" || abort "the listener window came up"

# A typist through Mutter's own API that stays: the seat has a keyboard from
# now on (the first key gives the listener the focus), so the desktop's
# dialog is seen to take the focus when it comes.
mkfifo "$work/keys-in"
exec {keys_fd}<>"$work/keys-in"
"$tools/desktop-keys" <"$work/keys-in" >"$work/keys-out" 2>"$out/desktop-keys.log" &
pids+=($!)
typed=0
type_keys() {
  echo "$*" >&"$keys_fd"
  typed=$((typed + 1))
  keys_typed() { (($(grep -c '^done' "$work/keys-out") >= typed)); }
  wait_for "desktop-keys to type $*" keys_typed || abort "desktop-keys typed $*"
}
type_keys shift shift
wait_for "the listener to have the focus" focused || abort "the listener got the focus"

# The console; each answer is one line of $answers. start_console starts
# it (again); stop_console ends its input and waits for it to end. It is
# started without the test's ends of the pipes, so that its input ends when
# the test closes it.
answers=$out/console-answers.txt
mkfifo "$work/console-in"
start_console() {
  : >"$answers"
  asked=0
  exec {console_fd}<>"$work/console-in"
  "$console_program" <"$work/console-in" >"$answers" 2>>"$out/console.log" {console_fd}>&- {keys_fd}>&- &
  console_pid=$!
  pids+=("$console_pid")
}
console_ended() { ! kill -0 "$console_pid" 2>/dev/null; }
stop_console() {
  exec {console_fd}>&-
  wait_for "the console to end" console_ended || abort "the console ended with its input"
  wait "$console_pid"
}
: >"$out/console.log"
start_console
answered() { (($(wc -l <"$answers") >= asked)) || ! kill -0 "$console_pid" 2>/dev/null; }
ask() {
  echo "$1" >&"$console_fd"
  asked=$((asked + 1))
  wait_for "the console to answer $1" answered || abort "the console answered"
  tail -n 1 "$answers"
}
status_field() { ask '{"cmd":"get_status"}' | sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
stopped() { [[ $(status_field running) == false ]]; }
config() {  # rate per second, then fields to change as "key":value pairs
  local fields='"rate":'$1',"unit":"s","rateMode":"rate","delayMs":100,"button":"left","clickType":"single",
"mode":"toggle","inputType":"mouse","keyVk":0,"keyLabel":"","keyUpper":false,"hotkeyVk":117,"hotkeyLabel":"F6",
"hotkeyCtrl":false,"hotkeyShift":false,"hotkeyAlt":false,"clickLimit":0,"timeLimit":0,"dutyCycle":0,"variation":0,
"cpsOffset":0,"cpsOffsetEnabled":false,"failsafeCorner":false,"failsafeEdge":false' change
  shift
  # shellcheck disable=SC2001 # a pattern per change
  for change in "$@"; do fields=$(sed "s/${change%%:*}:[^,]*/$change/" <<<"$fields"); done
  ask "{\"cmd\":\"set_config\",\"args\":{\"config\":{$(tr -d '\n' <<<"$fields")}}}" >/dev/null
}

# The desktop asks as the console starts, and a run waits for the answer.
# Its dialog is answered once it has the keyboard's focus (the listener
# lost it), by the dialog's own keys. GNOME 43's dialog opens on its Cancel
# button: Tab to the switch that allows remote interaction, Space to turn it
# on, Alt+S for Share. Later ones name that switch Allow Remote _Interaction
# (and its "Remember This Selection" comes ticked when the program asks for
# the permission to persist): Alt+I turns it on wherever the focus is, and
# Alt+S shares. Nothing is timed: the keys reach the dialog in order, the
# switch is on as soon as it is pressed (no animations), and the run that
# clicks once allowed is what shows the answer.
dialog_keys=(tab space alt+s)
if dpkg --compare-versions "$(dpkg-query -W -f '${Version}' xdg-desktop-portal-gnome)" ge 44; then
  dialog_keys=(alt+i alt+s)
fi
config 100 '"clickLimit":1'
ask '{"cmd":"start"}' >/dev/null
dialog_up() { ! focused; }
wait_for "the desktop's dialog to take the focus" dialog_up || abort "the desktop showed its dialog"
type_keys "${dialog_keys[@]}"
allowed() { [[ $(status_field message) == '"Reached 1 clicks"' ]]; }
wait_for "the run to click once allowed" allowed || abort "the desktop's dialog was answered"
note "the desktop's dialog answered"
first_click() { (($(count 'button-press 1') == 1)); }
check "the first run's click arrived at the listener" wait_for "the first click" first_click
# The seat has had no keyboard: the first key that comes gives the
# listener the focus. A run of two Shift presses brings it.
config 100 '"inputType":"keyboard"' '"keyVk":16' '"clickLimit":2'
ask '{"cmd":"start"}' >/dev/null
wait_for "the Shift run to end" stopped || abort "the Shift run ended"
wait_for "the listener to have the focus" focused || abort "the listener got the focus"

