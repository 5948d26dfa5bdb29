// The engine's fixed status texts. Every outcome the user must see is one of
// these, read through the status snapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/lock/session_hold.h"

namespace strikeloom::messages {

inline constexpr std::string_view kReady = "Ready";
inline constexpr std::string_view kStopped = "Stopped";
inline constexpr std::string_view kRateInvalid = "Rate must be greater than 0";
inline constexpr std::string_view kClicking = "Clicking";
inline constexpr std::string_view kClickingKernel = "Clicking (kernel input)";
// Keys through XTest because /dev/uinput cannot be written.
inline constexpr std::string_view kClickingXTest = "Clicking (XTest — enable uinput for kernel input)";
// Keys through SendInput because the Interception driver is not installed.
inline constexpr std::string_view kClickingSendInput = "Clicking (SendInput — install Interception driver)";
// A run with a failsafe on where the cursor cannot be read.
inline constexpr std::string_view kClickingNoFailsafe = "Clicking (failsafes unavailable on this desktop)";
inline constexpr std::string_view kClickingKernelNoFailsafe =
    "Clicking (kernel input — failsafes unavailable on this desktop)";
// XTest through XWayland: the Wayland desktop's own windows get nothing.
inline constexpr std::string_view kClickingX11Only = "Clicking (XWayland: only X11 windows get the clicks)";
inline constexpr std::string_view kClickingX11OnlyNoFailsafe =
    "Clicking (XWayland: only X11 windows get the clicks — failsafes unavailable on this desktop)";
// Through the desktop's RemoteDesktop portal.
inline constexpr std::string_view kClickingPortal = "Clicking (desktop portal)";
inline constexpr std::string_view kClickingPortalNoFailsafe =
    "Clicking (desktop portal — failsafes unavailable on this desktop)";
// The null backend, named: the engine runs, nothing is sent.
inline constexpr std::string_view kClickingDryRun = "Clicking (dry run: nothing is sent)";
// Runs stopped, and kept from starting, from outside the engine.
inline constexpr std::string_view kScreenLocked = "Stopped: the screen is locked";
inline constexpr std::string_view kSessionInactive = "Stopped: another session is on the screen";
inline constexpr std::string_view kCornerFailsafe = "Failsafe: cursor in corner";
inline constexpr std::string_view kEdgeFailsafe = "Failsafe: cursor at edge";
inline constexpr std::string_view kTimeLimit = "Time limit reached";
inline constexpr std::string_view kNoWorkerThread = "Could not start clicking: no thread for the run";
inline constexpr std::string_view kNoPoints = "Click at points: add a point first";
// A run that clicks the very button that is its hotkey would start and stop
// itself.
inline constexpr std::string_view kClicksItsHotkey =
    "The hotkey is the button this run clicks: choose another hotkey or button";
inline constexpr std::string_view kCannotMovePointer =
    "Could not click at points: this input cannot move the pointer (kernel input has no pointer position)";

// The message of a run, by the way its input goes, where it arrives and
// whether a failsafe it has on cannot watch the cursor.
constexpr std::string_view clicking(InputPath path, bool failsafes_blind = false,
                                    Reach reach = Reach::Desktop) noexcept {
    if (reach == Reach::Nowhere) return kClickingDryRun;
    if (reach == Reach::X11Windows) return failsafes_blind ? kClickingX11OnlyNoFailsafe : kClickingX11Only;
    if (path == InputPath::Portal) return failsafes_blind ? kClickingPortalNoFailsafe : kClickingPortal;
    if (failsafes_blind) return path == InputPath::Kernel ? kClickingKernelNoFailsafe : kClickingNoFailsafe;
    switch (path) {
    case InputPath::Kernel:
        return kClickingKernel;
    case InputPath::Fallback:
        return kClickingXTest;
    case InputPath::DriverMissing:
        return kClickingSendInput;
    case InputPath::Normal:
    case InputPath::Portal:
        break;
    }
    return kClicking;
}

// While the session holds runs (its screen locked, another session on the
// screen): the reason a run stops and no run starts; nothing when it does not.
inline std::optional<std::string> held_by(lock::SessionHold hold) {
    switch (hold) {
    case lock::SessionHold::Locked:
        return std::string(kScreenLocked);
    case lock::SessionHold::Inactive:
        return std::string(kSessionInactive);
    case lock::SessionHold::None:
        break;
    }
    return std::nullopt;
}

// A start refused because no input this backend can make reaches anything.
inline std::string nothing_reached(std::string_view why) {
    return "Could not start clicking: no input can reach this desktop" +
           (why.empty() ? std::string() : " (" + std::string(why) + ")");
}

// A run the platform could not give input to after all (the desktop refused it).
inline std::string run_refused(std::string_view why) { return "Could not start clicking: " + std::string(why); }

inline std::string click_limit_reached(std::uint64_t limit) { return "Reached " + std::to_string(limit) + " clicks"; }

// A run at points refused because point `number` (from 1) lies where a failsafe would stop it.
inline std::string point_in_failsafe(std::size_t number, const ScreenPoint& point, bool corner) {
    return "Point " + std::to_string(number) + " (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
           ") lies in a failsafe " + (corner ? "corner" : "edge");
}

// A run at points refused because point `number` (from 1) lies on no monitor.
inline std::string point_off_screen(std::size_t number, const ScreenPoint& point) {
    return "Point " + std::to_string(number) + " (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
           ") is outside the screen";
}

}  // namespace strikeloom::messages
