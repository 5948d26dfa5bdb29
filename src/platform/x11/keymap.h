// Virtual-key codes to the keycodes of the running X server, through the
// key table's keysyms and the server's keyboard mapping.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace strikeloom::x11 {

class KeyMap {
public:
    explicit KeyMap(Display* display);

    // Reads the server's mapping again (after a MappingNotify).
    void refresh();

    // The keycode to press for a virtual-key code; 0 when the code has no
    // key on this server.
    KeyCode keycode(std::uint32_t vk) const;

    // The keycodes whose state counts for a virtual-key code: the key's,
    // and for the generic Shift, Ctrl and Alt codes the left and the right
    // key's. Empty when the code has no key.
    std::vector<KeyCode> watched(std::uint32_t vk) const;

    // Whether the server numbers its keys as the Linux input layer does plus
    // 8 (the evdev keymaps of every current X server).
    bool evdev_keycodes() const noexcept { return evdev_; }

private:
    KeyCode keycode_for(std::uint32_t keysym, std::uint16_t linux_key) const;
    bool carries(KeyCode code, std::uint32_t keysym, int levels) const;

    Display* display_;
    int min_ = 0;
    int max_ = -1;
    int per_code_ = 0;
    std::vector<KeySym> syms_;
    bool evdev_ = false;
};

}  // namespace strikeloom::x11
