/*
 * Turns environment values and access checks that the caller has already made into a session name,
 * a backend order and a report. The session name steers the other two: it picks the order to try,
 * and with the chosen backend it decides the report's flags and sentences. No state is kept
 * between calls.
 */
#include "platform/session.h"

namespace strikeloom {
namespace {

bool set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::string session_type(const char* xdg_session_type, const char* wayland_display, const char* display) {
    const std::string_view declared = set(xdg_session_type) ? xdg_session_type : "";
    // Other declared values fall through to the display variables: "tty" with DISPLAY set to ":0"
    // gives "x11".
    if (declared == "wayland" || declared == "x11") return std::string(declared);
    if (set(wayland_display)) return "wayland";
    if (set(display)) return "x11";
    return "none";
}

std::vector<std::string_view> default_order(std::string_view session) {
    // On Wayland the x11 backend (through XWayland) reaches only X11
    // windows: second best, still better than clicking nothing.
    if (session == "wayland") return {"wayland", "x11", "null"};
    return {"x11", "null"};
}

PlatformReport describe_platform(std::string_view backend, std::string_view session, const KernelAccess& access) {
    PlatformReport r;
    r.backend = backend;
    r.session = session;
    const bool wayland_session = session == "wayland";
    if (backend == "x11") {
        r.hotkey = !wayland_session;
        r.failsafes = !wayland_session;
        r.kernel_input = access.uinput;
    } else if (backend == "wayland") {
        // Neither flag consults access, because wayland::create() yields a backend only when
        // uinput is available and a keyboard readable.
        r.hotkey = true;
        r.kernel_input = true;
    } else if (backend == "uinput") {
        r.kernel_input = true;
    }
    // Outside Wayland the list stays empty, even when access.uinput is false.
    if (!wayland_session) return r;

    if (!access.uinput) {
        r.missing.push_back("Clicks and keys cannot reach Wayland windows: /dev/uinput is not writable for you (" +
                            access.uinput_why + ").");
    }
    if (!access.keyboard) {
        r.missing.push_back("The hotkey cannot be read from the keyboards: " + access.keyboard_why + ".");
    }
    if (backend == "x11") {
        r.missing.emplace_back(
            "Running through XWayland instead: clicks reach only X11 windows, and the hotkey works only while an "
            "X11 window has the focus.");
    } else if (backend == "null") {
        r.missing.emplace_back("Nothing is clicked: neither kernel input nor an X display (XWayland) can be used.");
    }
    return r;
}

}  // namespace strikeloom
