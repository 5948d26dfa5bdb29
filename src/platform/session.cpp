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

PlatformReport describe_platform(std::string_view backend, std::string_view session, const InputFacts& facts,
                                 bool reads_cursor, const KernelAccess& access) {
    PlatformReport r;
    r.backend = backend;
    r.session = session;
    r.hotkey = facts.hotkey_everywhere;
    r.kernel_input = facts.kernel_input;
    r.failsafes = reads_cursor;
    r.uinput_writable = access.uinput;
    r.keyboards_readable = access.keyboard;
    if (session != "wayland") return r;

    if (!access.uinput) r.missing.push_back({Shortfall::What::UinputNotWritable, access.uinput_why});
    if (!access.keyboard) r.missing.push_back({Shortfall::What::KeyboardsUnreadable, access.keyboard_why});
    switch (facts.reach) {
    case Reach::X11Windows:
        r.missing.push_back({Shortfall::What::OnlyX11Windows, {}});
        break;
    case Reach::Nowhere:
        if (!facts.dry_run) r.missing.push_back({Shortfall::What::NothingReached, {}});
        break;
    case Reach::Desktop:
        break;
    }
    return r;
}

}  // namespace strikeloom
