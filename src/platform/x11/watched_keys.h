// Which keycodes the hotkey's virtual-key codes stand for on this server,
// worked out once per code and again after the keyboard's mapping or its
// active group changes.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/x11/keymap.h"

namespace strikeloom::x11 {

class WatchedKeys {
public:
    explicit WatchedKeys(Display* display) : map_(display) {}

    // The keycodes whose state counts for `vk`; empty for the logo keys,
    // which are never read (a hotkey with the Windows key held still counts).
    const std::vector<KeyCode>& codes_for(std::uint32_t vk);

    // An event that came in on the reader's connection; whether it changed
    // the mapping or the group (the keycodes are then worked out again).
    bool note(XEvent& event);

private:
    KeyMap map_;
    std::vector<std::pair<std::uint32_t, std::vector<KeyCode>>> cache_;
};

}  // namespace strikeloom::x11
