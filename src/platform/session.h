// The kind of desktop session, the backends worth trying on it in order,
// and the report of what the chosen backend offers there. No I/O: the
// caller reads the environment and the devices.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/platform_report.h"

namespace strikeloom {

// "wayland", "x11" or "none", from XDG_SESSION_TYPE, WAYLAND_DISPLAY and
// DISPLAY (each may be null). The session type the login manager set wins;
// without it a Wayland socket means Wayland (DISPLAY is then XWayland's).
std::string session_type(const char* xdg_session_type, const char* wayland_display, const char* display);

// The backends the default choice tries, best first.
std::vector<std::string_view> default_order(std::string_view session);

// Whether the kernel's input can be used here, and why not.
struct KernelAccess {
    bool uinput = false;  // /dev/uinput is writable
    std::string uinput_why;
    bool keyboard = false;  // a keyboard in /dev/input is readable
    std::string keyboard_why;
};

// The report of a backend from what it states of itself (`facts`, and
// whether it reads the cursor) and what the kernel allows. What is missing
// is told on a Wayland session only: elsewhere the backend needs nothing
// more.
PlatformReport describe_platform(std::string_view backend, std::string_view session, const InputFacts& facts,
                                 bool reads_cursor, const KernelAccess& access);

}  // namespace strikeloom
