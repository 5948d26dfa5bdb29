/*
 * Turns a key into scan code entries: key_strokes gives the codes to press and to release, and
 * each one is looked up in the keyboard layout on its own.
 */
#include "platform/windows/key_entries.h"

#include <windows.h>

#include "platform/common/key_strokes.h"

namespace strikeloom::windows {
namespace {

KeyEntry entry(std::uint32_t vk) {
    // This mapping leaves out the E0 prefix, so both Ctrl keys give the same scan code and only
    // the extended flag tells them apart.
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // Shift's entry is never extended: it is the left Shift's scan code.
    return {static_cast<std::uint16_t>(scan & 0xFFFF), vk != vk::kShift && is_extended(vk)};
}

}  // namespace

bool is_extended(std::uint32_t vk) noexcept {
    const std::uint32_t key = vk::key_of(vk);
    // The range is 0x21 to 0x28; Insert (0x2D) and Delete (0x2E) lie outside it.
    return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_SNAPSHOT || key == VK_INSERT || key == VK_DELETE ||
           key == VK_DIVIDE || key == VK_NUMLOCK || key == VK_RCONTROL || key == VK_RMENU;
}

KeyEntries key_entries(std::uint32_t vk, bool upper) {
    const common::KeyStrokes strokes = common::key_strokes(vk, upper);
    KeyEntries entries;
    for (const std::uint32_t code : strokes.press_list()) {
        entries.press.push_back(entry(code));
        entries.held.add(code);
    }
    for (const std::uint32_t code : strokes.release_list()) entries.release.push_back(entry(code));
    return entries;
}

}  // namespace strikeloom::windows
