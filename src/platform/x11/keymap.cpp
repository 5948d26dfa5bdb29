#include "platform/x11/keymap.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>

#include "config/virtual_keys.h"
#include "platform/kernel/vk_keys.h"

namespace strikeloom::x11 {
namespace {

constexpr int kEvdevOffset = 8;  // X keycode = Linux key code + 8

struct FreeKeyboard {
    void operator()(XkbDescPtr desc) const noexcept { XkbFreeKeyboard(desc, XkbAllComponentsMask, True); }
};
using KeyboardDesc = std::unique_ptr<XkbDescRec, FreeKeyboard>;

// The group a key takes while `group` is active: a key with fewer groups
// wraps, clamps or is redirected as its own settings say.
int key_group(XkbDescPtr desc, KeyCode code, int group) {
    const int groups = XkbKeyNumGroups(desc, code);
    if (groups <= 0) return -1;
    if (group < groups) return group;
    const unsigned char info = XkbKeyGroupInfo(desc, code);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbRedirectIntoRange: {
        const int to = XkbOutOfRangeGroupNumber(info);
        return to < groups ? to : 0;
    }
    case XkbClampIntoRange:
        return groups - 1;
    default:
        return group % groups;
    }
}

}  // namespace

KeyMap::KeyMap(Display* display) : display_(display) {
    if (display_ != nullptr) {
        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        if (XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor)) {
            xkb_event_ = event;
            // With XKB selected the server no longer sends this connection
            // the core MappingNotify for these changes: a new keymap
            // (setxkbmap) sends it to no XKB client at all.
            const unsigned long maps = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
            XkbSelectEvents(display_, XkbUseCoreKbd, maps, maps);
            XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
        }
    }
    refresh();
}

void KeyMap::refresh() {
    levels_.clear();
    min_ = 0;
    max_ = -1;
    evdev_ = false;
    if (display_ == nullptr) return;
    if (xkb_event_ >= 0) {
        XkbStateRec state{};
        group_ = XkbGetState(display_, XkbUseCoreKbd, &state) == Success ? state.group : 0;
        read_group_levels(group_);
    } else {
        read_core_mapping();
    }
    // Escape, Up and Left sit where the Linux codes put them only on an
    // evdev keymap (older keymaps put the arrows elsewhere).
    evdev_ = carries(9, XK_Escape, 1) && carries(111, XK_Up, 1) && carries(113, XK_Left, 1);
}

void KeyMap::read_group_levels(int group) {
    const KeyboardDesc desc(XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!desc || desc->map == nullptr) return;
    min_ = desc->min_key_code;
    max_ = desc->max_key_code;
    levels_.assign(static_cast<std::size_t>(max_ - min_) + 1, {});
    for (int code = min_; code <= max_; ++code) {
        const auto key = static_cast<KeyCode>(code);
        const int g = key_group(desc.get(), key, group);
        if (g < 0) continue;
        std::vector<KeySym>& syms = levels_[static_cast<std::size_t>(code - min_)];
        const int width = XkbKeyGroupWidth(desc.get(), key, g);
        for (int level = 0; level < width; ++level) syms.push_back(XkbKeySymEntry(desc.get(), key, level, g));
    }
}

void KeyMap::read_core_mapping() {
    XDisplayKeycodes(display_, &min_, &max_);
    if (max_ < min_) return;
    int per_code = 0;
    KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_), max_ - min_ + 1, &per_code);
    if (syms == nullptr) {
        max_ = -1;
        return;
    }
    levels_.assign(static_cast<std::size_t>(max_ - min_) + 1, {});
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const KeySym* first = syms + i * static_cast<std::size_t>(per_code);
        levels_[i].assign(first, first + per_code);
    }
    XFree(syms);
}

bool KeyMap::note(XEvent& event) {
    if (event.type == MappingNotify) {
        if (event.xmapping.request == MappingPointer) return false;
        XRefreshKeyboardMapping(&event.xmapping);
        refresh();
        return true;
    }
    if (xkb_event_ < 0 || event.type != xkb_event_) return false;
    const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
    switch (xkb.any.xkb_type) {
    case XkbNewKeyboardNotify:
    case XkbMapNotify:
        refresh();
        return true;
    case XkbStateNotify:
        if ((xkb.state.changed & XkbGroupStateMask) == 0 || xkb.state.group == group_) return false;
        refresh();
        return true;
    default:
        return false;
    }
}

bool KeyMap::take_changes() {
    if (display_ == nullptr) return false;
    bool changed = false;
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (note(event)) changed = true;
    }
    return changed;
}

// Whether `code` has `keysym` among its first `levels` keysyms (0: any).
bool KeyMap::carries(KeyCode code, std::uint32_t keysym, int levels) const {
    if (code < min_ || code > max_) return false;
    const std::vector<KeySym>& syms = levels_[static_cast<std::size_t>(code - min_)];
    const auto n = static_cast<std::ptrdiff_t>(
        levels > 0 ? std::min<std::size_t>(static_cast<std::size_t>(levels), syms.size()) : syms.size());
    return std::find(syms.begin(), syms.begin() + n, static_cast<KeySym>(keysym)) != syms.begin() + n;
}

// The key's own position when the server's keymap is evdev and the key there
// carries the keysym; else the first key that has the keysym unshifted or
// shifted, then at any level; else, on an evdev keymap, the position alone
// (F13 to F24 are mapped to other keysyms by the common layouts, and a
// letter has no key in a layout of another script).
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
    const kernel::VkKey* key = kernel::find_vk_key(vk);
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
