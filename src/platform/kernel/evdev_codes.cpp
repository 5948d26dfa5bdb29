/*
 * Maps keys and mouse buttons to kernel codes, and turns a list of codes into the events of one
 * press or release.
 */
#include "platform/kernel/evdev_codes.h"

#include "platform/kernel/vk_keys.h"

namespace strikeloom::kernel {

std::uint16_t key_code(std::uint32_t vk) noexcept { return linux_key_of(vk); }

std::uint16_t button_code(MouseButton button) noexcept {
    switch (button) {
    case MouseButton::Right:
        return BTN_RIGHT;
    case MouseButton::Middle:
        return BTN_MIDDLE;
    // Leaves the switch, so a value outside the enum also ends as the left button.
    case MouseButton::Left:
        break;
    }
    return BTN_LEFT;
}

std::vector<input_event> key_batch(std::span<const std::uint16_t> codes, bool down) {
    std::vector<input_event> events;
    for (const std::uint16_t code : codes) {
        if (code == 0) continue;
        input_event key{};
        key.type = EV_KEY;
        key.code = code;
        key.value = down ? 1 : 0;
        input_event report{};
        report.type = EV_SYN;
        report.code = SYN_REPORT;
        events.push_back(key);
        // Codes {42, 0, 30} with down set give four events: 42 pressed, report, 30 pressed,
        // report.
        events.push_back(report);
    }
    return events;
}

}  // namespace strikeloom::kernel
