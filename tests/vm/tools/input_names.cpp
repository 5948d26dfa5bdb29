/*
 * Translates between the spelling of a key or button and its evdev code, in both directions, over
 * one constexpr table. Reading tries a decimal number first and then scans the table without
 * regard to case; printing scans the same table by code and falls back to digits. In both
 * directions the first matching entry wins, so table order matters.
 */
#include "input_names.h"

#include <linux/input-event-codes.h>

#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace vmtools {
namespace {

struct Named {
    std::string_view name;
    int code;
};

// #code is stringized before macro expansion, so NAMED(KEY_A) keeps the text "KEY_A" beside its
// numeric value.
#define NAMED(code) \
    Named { #code, code }

// The buttons come first: "left" is BTN_LEFT, the arrow key is "KEY_LEFT".
constexpr std::array kNames{
    NAMED(BTN_LEFT),     NAMED(BTN_RIGHT),     NAMED(BTN_MIDDLE),    NAMED(BTN_SIDE),      NAMED(BTN_EXTRA),
    NAMED(KEY_ESC),      NAMED(KEY_1),         NAMED(KEY_2),         NAMED(KEY_3),         NAMED(KEY_4),
    NAMED(KEY_5),        NAMED(KEY_6),         NAMED(KEY_7),         NAMED(KEY_8),         NAMED(KEY_9),
    NAMED(KEY_0),        NAMED(KEY_MINUS),     NAMED(KEY_EQUAL),     NAMED(KEY_BACKSPACE), NAMED(KEY_TAB),
    NAMED(KEY_Q),        NAMED(KEY_W),         NAMED(KEY_E),         NAMED(KEY_R),         NAMED(KEY_T),
    NAMED(KEY_Y),        NAMED(KEY_U),         NAMED(KEY_I),         NAMED(KEY_O),         NAMED(KEY_P),
    NAMED(KEY_ENTER),    NAMED(KEY_LEFTCTRL),  NAMED(KEY_A),         NAMED(KEY_S),         NAMED(KEY_D),
    NAMED(KEY_F),        NAMED(KEY_G),         NAMED(KEY_H),         NAMED(KEY_J),         NAMED(KEY_K),
    NAMED(KEY_L),        NAMED(KEY_LEFTSHIFT), NAMED(KEY_Z),         NAMED(KEY_X),         NAMED(KEY_C),
    NAMED(KEY_V),        NAMED(KEY_B),         NAMED(KEY_N),         NAMED(KEY_M),         NAMED(KEY_RIGHTSHIFT),
    NAMED(KEY_LEFTALT),  NAMED(KEY_SPACE),     NAMED(KEY_F1),        NAMED(KEY_F2),        NAMED(KEY_F3),
    NAMED(KEY_F4),       NAMED(KEY_F5),        NAMED(KEY_F6),        NAMED(KEY_F7),        NAMED(KEY_F8),
    NAMED(KEY_F9),       NAMED(KEY_F10),       NAMED(KEY_F11),       NAMED(KEY_F12),       NAMED(KEY_RIGHTCTRL),
    NAMED(KEY_RIGHTALT), NAMED(KEY_HOME),      NAMED(KEY_UP),        NAMED(KEY_PAGEUP),    NAMED(KEY_LEFT),
    NAMED(KEY_RIGHT),    NAMED(KEY_END),       NAMED(KEY_DOWN),      NAMED(KEY_PAGEDOWN),  NAMED(KEY_INSERT),
    NAMED(KEY_DELETE),   NAMED(KEY_LEFTMETA),  NAMED(KEY_RIGHTMETA),
};

#undef NAMED

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values other than EOF, which a plain char above 127
        // could give; hence the casts.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> key_code(std::string_view name) {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole text must be digits, with an optional minus: "f6" goes on to the names, but "1" is
    // code 1 (KEY_ESC), so the digit key has to be written "KEY_1". The number is not checked
    // against the table.
    if (error == std::errc{} && end == name.data() + name.size()) return number;

    // "left" stands for BTN_LEFT, "a" or "f6" for KEY_A or KEY_F6.
    for (const Named& entry : kNames) {
        // Drops "KEY_" or "BTN_", both four characters; a new entry needs a prefix of that length.
        const std::string_view bare = entry.name.substr(4);
        if (same_letters(name, entry.name) || same_letters(name, bare)) return entry.code;
    }
    return std::nullopt;
}

std::string_view key_name(int code, char (&buffer)[16]) {
    for (const Named& entry : kNames) {
        if (entry.code == code) return entry.name;
    }
    // The longest int takes 11 characters, so 16 suffice. No terminating null is written, and the
    // returned view lasts only as long as the caller's buffer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, code);
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace vmtools
