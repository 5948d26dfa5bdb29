// What the platform offers on this desktop, for the page: the backend that
// runs, the kind of session, which parts work, each permission the kernel's
// input needs, and what is missing (the words for the user are the
// commands', platform_words.h). Worked out once, when the backend is chosen.
//
// This header must stay free of OS headers.
#pragma once

#include <string>
#include <vector>

namespace strikeloom {

// One thing that does not work here and could be mended, with the reason
// the system gave where there is one.
struct Shortfall {
    enum class What {
        UinputNotWritable,    // clicks and keys cannot reach Wayland windows (`why`: /dev/uinput's error)
        KeyboardsUnreadable,  // the hotkey cannot be read from the keyboards (`why`: the devices' error)
        OnlyX11Windows,       // running through XWayland: only X11 windows are reached
        NothingReached,       // neither kernel input nor an X display can be used
    };
    What what;
    std::string why;

    bool operator==(const Shortfall&) const = default;
};

struct PlatformReport {
    std::string backend;        // "x11", "wayland", "uinput", "null"
    std::string session;        // "x11", "wayland", or "none" (no graphical session)
    bool hotkey = false;        // the global hotkey is seen in every application
    bool kernel_input = false;  // clicks and keys can go through the kernel (/dev/uinput)
    bool failsafes = false;     // the cursor can be read, so the failsafes work
    // What does not work and why, in the order the page shows it; empty
    // when nothing that could be mended is missing.
    std::vector<Shortfall> missing;
    // The two permissions, each on its own: /dev/uinput can be written (for
    // clicks and keys through the kernel), and a keyboard in /dev/input can
    // be read (for the hotkey on Wayland).
    bool uinput_writable = false;
    bool keyboards_readable = false;
};

}  // namespace strikeloom
