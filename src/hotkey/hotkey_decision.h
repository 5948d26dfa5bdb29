// What one reading of the keyboard makes of the hotkey: nothing, arming it
// again, a start or a stop. A pure function of what the watcher knows at
// that reading; the watcher does what it says.
#pragma once

namespace strikeloom {

enum class HotkeyAction {
    None,
    Arm,    // the combination is seen up after a change: it may act from the next reading
    Start,  // start a run
    Stop,   // stop the run
};

// One reading.
struct HotkeyReading {
    bool hold_mode = false;  // a run lasts while the combination is held (else each press toggles)
    bool capturing = false;  // a key is being recorded: the hotkey does nothing
    bool pressed = false;    // the combination is down now
    bool previous = false;   // it was down at the reading before
    bool running = false;    // a run is active
    // The combination has been seen up since the configuration last changed
    // and since the last capture began: a new hotkey never acts on a press
    // that began before it was set.
    bool armed = true;
};

constexpr HotkeyAction decide_hotkey(const HotkeyReading& r) noexcept {
    if (r.capturing) return HotkeyAction::None;
    if (!r.armed) return r.pressed ? HotkeyAction::None : HotkeyAction::Arm;
    if (r.hold_mode) {
        if (r.pressed && !r.running) return HotkeyAction::Start;
        if (!r.pressed && r.running) return HotkeyAction::Stop;
        return HotkeyAction::None;
    }
    if (r.pressed && !r.previous) return r.running ? HotkeyAction::Stop : HotkeyAction::Start;
    return HotkeyAction::None;
}

}  // namespace strikeloom
