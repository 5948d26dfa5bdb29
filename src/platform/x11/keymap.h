// Virtual-key codes to the keycodes of the running X server, through the
// key table's keysyms and the keys' keysyms in the keyboard's active group
// (the layout in use: with "us,de" and the second group active, Z is the key
// that types z there). It follows the server's changes: a new keymap
// (setxkbmap), a changed mapping (xmodmap) and a switch of the group.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace strikeloom::x11 {

class KeyMap {
public:
    // Reads the mapping and the group, and asks the server to tell this
    // connection of their changes (see note() and take_changes()).
    explicit KeyMap(Display* display);
    KeyMap(const KeyMap&) = delete;
    KeyMap& operator=(const KeyMap&) = delete;

    // Reads the server's mapping and the active group again.
    void refresh();

    // Whether `event`, read from this map's connection, changed the mapping
    // or the active group; the map follows it. The readers that take every
    // event of their connection hand each one here.
    bool note(XEvent& event);
    // Takes every event the server has sent on this connection, without
    // waiting (for a connection that gets no others); whether any changed
    // the mapping or the group.
    bool take_changes();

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
    void read_core_mapping();
    void read_group_levels(int group);

    Display* display_;
    int xkb_event_ = -1;  // the XKB extension's event number; -1 without it
    int group_ = 0;       // the active group
    int min_ = 0;
    int max_ = -1;
    // For each keycode from min_ on: its keysyms by level in the active group
    // (without XKB: all its keysyms, as the core mapping lists them).
    std::vector<std::vector<KeySym>> levels_;
    bool evdev_ = false;
};

}  // namespace strikeloom::x11
