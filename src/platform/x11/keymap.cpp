#include "platform/x11/keymap.h"

#include <X11/keysym.h>

#include <algorithm>

#include "config/virtual_keys.h"
#include "platform/linux/vk_keys.h"

namespace strikeloom::x11 {
namespace {

constexpr int kEvdevOffset = 8;  // X keycode = Linux key code + 8

}  // namespace

KeyMap::KeyMap(Display* display) : display_(display) { refresh(); }

void KeyMap::refresh() {
    syms_.clear();
    min_ = 0;
    max_ = -1;
    per_code_ = 0;
    evdev_ = false;
    if (display_ == nullptr) return;
    XDisplayKeycodes(display_, &min_, &max_);
    if (max_ < min_) return;
    KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_), max_ - min_ + 1, &per_code_);
    if (syms == nullptr) {
        max_ = -1;
        return;
    }
    syms_.assign(syms, syms + static_cast<std::size_t>(max_ - min_ + 1) * static_cast<std::size_t>(per_code_));
    XFree(syms);
    // Escape, Up and Left sit where the Linux codes put them only on an
    // evdev keymap (older keymaps put the arrows elsewhere).
    evdev_ = carries(9, XK_Escape, 1) && carries(111, XK_Up, 1) && carries(113, XK_Left, 1);
}

// Whether `code` has `keysym` among its first `levels` keysyms (0: any).
bool KeyMap::carries(KeyCode code, std::uint32_t keysym, int levels) const {
    if (code < min_ || code > max_ || per_code_ <= 0) return false;
    const auto begin = syms_.begin() + static_cast<std::ptrdiff_t>(code - min_) * per_code_;
    const int n = levels > 0 ? std::min(levels, per_code_) : per_code_;
    return std::find(begin, begin + n, static_cast<KeySym>(keysym)) != begin + n;
}

// The key's own position when the server's keymap is evdev and the key there
// carries the keysym; else the first key that has the keysym unshifted or
// shifted, then at any level; else, on an evdev keymap, the position alone
// (F13 to F24 are mapped to other keysyms by the common layouts).
KeyCode KeyMap::keycode_for(std::uint32_t keysym, std::uint16_t linux_key) const {
    const int position = linux_key + kEvdevOffset;
    const bool positioned = evdev_ && linux_key != 0 && position <= max_ && position >= min_;
    if (positioned && carries(static_cast<KeyCode>(position), keysym, 0)) return static_cast<KeyCode>(position);
    for (int levels : {2, 0}) {
        for (int code = min_; code <= max_; ++code) {
            if (carries(static_cast<KeyCode>(code), keysym, levels)) return static_cast<KeyCode>(code);
        }
    }
    return positioned ? static_cast<KeyCode>(position) : 0;
}

KeyCode KeyMap::keycode(std::uint32_t vk) const {
    const linux_keys::VkKey* key = linux_keys::find(vk);
    return key ? keycode_for(key->keysym, key->linux_key) : 0;
}

std::vector<KeyCode> KeyMap::watched(std::uint32_t vk) const {
    std::vector<KeyCode> codes;
    auto add = [&](std::uint32_t code) {
        if (const KeyCode k = keycode(code); k != 0 && std::find(codes.begin(), codes.end(), k) == codes.end()) {
            codes.push_back(k);
        }
    };
    switch (vk::key_of(vk)) {
    case vk::kShift:
        add(vk::kLeftShift);
        add(vk::kRightShift);
        break;
    case vk::kControl:
        add(vk::kLeftControl);
        add(vk::kRightControl);
        break;
    case vk::kAlt:
        add(vk::kLeftAlt);
        add(vk::kRightAlt);
        break;
    default:
        add(vk);
        break;
    }
    return codes;
}

}  // namespace strikeloom::x11
