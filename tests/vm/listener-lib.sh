# shellcheck shell=bash
# The events a vm-listener window received, for scripts that source it after
# guest-lib.sh: the file is $events (made empty here), and
#   count KIND              how many lines start with KIND ("button-press")
#   at_least KIND N         whether there are at least N of them
#   send ID COMMAND...      vm_input, and the script ends if the device refuses
#   buttons_up              nothing is held: the last button event is a
#                           release, and there are as many releases as presses
events=$VM_ARTIFACTS/listener-events.txt
: >"$events"
count() { grep -c "^$1 " "$events"; }
at_least() { (($(count "$1") >= $2)); }
send() { vm_input "$@" || vm_abort "the $1 took '${*:2}'"; }
buttons_up() {
  [[ $(grep '^button-' "$events" | tail -n 1 | cut -d' ' -f1) == button-release ]] &&
    (($(count button-release) == $(count button-press)))
}
