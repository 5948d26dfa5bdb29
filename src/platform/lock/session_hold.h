// Whether the session lets runs go on: not while its screen is locked, and,
// where input reaches the seat's devices directly, not while another
// session is on the screen. Pure: the lock watch (lock_watch.h) feeds it
// what each source says.
//
// This header must stay free of OS headers.
#pragma once

namespace strikeloom::lock {

enum class SessionHold {
    None,      // runs may go on
    Locked,    // the screen is locked
    Inactive,  // another session is on the screen
};

// What the watched sources say right now.
struct LockSignals {
    bool logind_locked = false;    // logind's LockedHint for this session
    bool logind_inactive = false;  // logind's Active is false for this session
    bool screen_saver = false;     // a screen saver service on the session bus is active
    bool x_screen_saver = false;   // the X display's screen saver (MIT-SCREEN-SAVER) is on
    bool inactive_counts = false;  // input reaches the devices of whatever session is on the screen
};

constexpr SessionHold session_hold(const LockSignals& s) noexcept {
    if (s.logind_locked || s.screen_saver || s.x_screen_saver) return SessionHold::Locked;
    if (s.inactive_counts && s.logind_inactive) return SessionHold::Inactive;
    return SessionHold::None;
}

}  // namespace strikeloom::lock
