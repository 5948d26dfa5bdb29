// What the platform offers on this desktop, for the page: the backend that
// runs, the kind of session, which parts work, each permission the kernel's
// input needs, and in plain words what is missing. Worked out once, when the
// backend is chosen.
//
// This header must stay free of OS headers.
#pragma once

#include <string>
#include <vector>

namespace strikeloom {

struct PlatformReport {
    std::string backend;        // "x11", "wayland", "portal", "uinput", "null"
    std::string session;        // "x11", "wayland", or "none" (no graphical session)
    bool hotkey = false;        // the global hotkey is seen in every application
    bool kernel_input = false;  // clicks and keys can go through the kernel (/dev/uinput)
    bool failsafes = false;     // the cursor can be read, so the failsafes work
    // Sentences, each saying what does not work and why; empty when
    // nothing that could be mended is missing.
    std::vector<std::string> missing;
    // The two permissions, each on its own: /dev/uinput can be written (for
    // clicks and keys through the kernel), and a keyboard in /dev/input can
    // be read (for the hotkey on Wayland).
    bool uinput_writable = false;
    bool keyboards_readable = false;
};

}  // namespace strikeloom
