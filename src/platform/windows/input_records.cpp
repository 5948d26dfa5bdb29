/*
 * Fills in the records SendInput takes, one button change or one list of key changes per call, and
 * sends nothing itself: a click needs one call for the press and another for the release.
 */
#include "platform/windows/input_records.h"

namespace strikeloom::windows {

INPUT mouse_record(MouseButton button, bool down) noexcept {
    INPUT in{};
    in.type = INPUT_MOUSE;
    switch (button) {
    case MouseButton::Right:
        in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        break;
    case MouseButton::Middle:
        in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
        break;
    case MouseButton::Left:
        in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        break;
    }
    return in;
}

std::vector<INPUT> key_records(const std::vector<KeyEntry>& entries, bool up) {
    std::vector<INPUT> records;
    for (const KeyEntry& e : entries) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = e.scan;
        // An extended key's release carries all three flags: 0x8 | 0x1 | 0x2 = 0xB.
        in.ki.dwFlags = KEYEVENTF_SCANCODE | (e.extended ? KEYEVENTF_EXTENDEDKEY : 0U) | (up ? KEYEVENTF_KEYUP : 0U);
        records.push_back(in);
    }
    return records;
}

}  // namespace strikeloom::windows
