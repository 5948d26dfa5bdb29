// Watches whether the session is locked, and tells a callback each time
// that changes, so that the program holds its runs and its hotkey meanwhile
// (the composition roots connect it to the engine's hold). Its sources:
//   - logind's LockedHint for this session (system bus), and its Active
//     where input reaches the seat's devices directly (the keyboards read
//     for the hotkey, a uinput device): those also see or reach another
//     session on the screen;
//   - the screen savers on the session bus (org.freedesktop.ScreenSaver,
//     org.gnome.ScreenSaver: GetActive and ActiveChanged);
//   - the X display's screen saver (MIT-SCREEN-SAVER) on an X11 session.
// A keyboard grab is no lock (full-screen games grab the keyboard), and is
// not looked at. A source that is not there says nothing.
//
// The watch runs on a thread of its own, with its own connections; this
// header is free of OS headers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/lock/session_hold.h"
#include "platform/platform.h"

namespace strikeloom::lock {

struct LockSources {
    bool session_bus = true;  // the screen saver services
    bool system_bus = true;   // logind
    bool inactive_counts = false;
    bool x_screen_saver = false;
};

// The sources worth watching for what a backend states of itself (`facts`)
// on this kind of session; nothing is watched for input that reaches
// nothing.
std::optional<LockSources> lock_sources(const InputFacts& facts, std::string_view session);
std::optional<LockSources> lock_sources(const Platform& platform);

class LockWatch {
public:
    // Called on the watch's thread, with the new state.
    using OnChange = std::function<void(SessionHold)>;

    // Starts watching; nothing when the thread cannot start.
    static std::unique_ptr<LockWatch> start(const LockSources& sources, OnChange on_change);

    // Ends the watch and its thread.
    ~LockWatch();
    LockWatch(const LockWatch&) = delete;
    LockWatch& operator=(const LockWatch&) = delete;

    struct State;

private:
    explicit LockWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace strikeloom::lock
