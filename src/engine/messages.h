// The engine's fixed status texts. Every outcome the user must see is one of
// these, read through the status snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace strikeloom::messages {

inline constexpr std::string_view kReady = "Ready";
inline constexpr std::string_view kStopped = "Stopped";
inline constexpr std::string_view kRateInvalid = "Rate must be greater than 0";
inline constexpr std::string_view kClicking = "Clicking";
inline constexpr std::string_view kClickingKernel = "Clicking (kernel input)";
// Keys through XTest because /dev/uinput cannot be written.
inline constexpr std::string_view kClickingXTest = "Clicking (XTest — enable uinput for kernel input)";
// A run with a failsafe on where the cursor cannot be read.
inline constexpr std::string_view kClickingNoFailsafe = "Clicking (failsafes unavailable on this desktop)";
inline constexpr std::string_view kClickingKernelNoFailsafe =
    "Clicking (kernel input — failsafes unavailable on this desktop)";
inline constexpr std::string_view kCornerFailsafe = "Failsafe: cursor in corner";
inline constexpr std::string_view kEdgeFailsafe = "Failsafe: cursor at edge";
inline constexpr std::string_view kTimeLimit = "Time limit reached";
inline constexpr std::string_view kNoWorkerThread = "Could not start clicking: no thread for the run";

// The message of a run, by the way its input goes and whether a failsafe it
// has on cannot watch the cursor.
constexpr std::string_view clicking(InputPath path, bool failsafes_blind = false) noexcept {
    if (failsafes_blind) return path == InputPath::Kernel ? kClickingKernelNoFailsafe : kClickingNoFailsafe;
    switch (path) {
    case InputPath::Kernel:
        return kClickingKernel;
    case InputPath::Fallback:
        return kClickingXTest;
    case InputPath::Normal:
        break;
    }
    return kClicking;
}

inline std::string click_limit_reached(std::uint64_t limit) { return "Reached " + std::to_string(limit) + " clicks"; }

}  // namespace strikeloom::messages
