// The key table: Windows virtual-key codes to X keysyms and to Linux input
// event codes. Explicit pairs, so a consistently wrong mapping cannot hide,
// and round trips over every key.
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/key_strokes.h"
#include "platform/kernel/vk_keys.h"

namespace strikeloom {
namespace {

// One expected row: a virtual-key code and what both forward lookups must give for it. The Linux
// code is 16 bits wide, as in an input_event, while keysyms need the wider type.
struct Pair {
    std::uint32_t vk;
    std::uint32_t keysym;
    std::uint16_t linux_key;
};

// Letters expect the lowercase keysym (0x41 gives XK_a, not XK_A), since Shift is pressed as a key
// of its own. Two codes may share a row's result: 0x10 and 0xA0 both give left Shift. Linux
// numbers letters by keyboard position and F1-F24 in separate blocks, so rows from several places
// in a range catch a mapping done by plain offset.
const Pair kPairs[] = {
    {0x08, XK_BackSpace, KEY_BACKSPACE},
    {0x09, XK_Tab, KEY_TAB},
    {0x0D, XK_Return, KEY_ENTER},
    {0x10, XK_Shift_L, KEY_LEFTSHIFT},
    {0x11, XK_Control_L, KEY_LEFTCTRL},
    {0x12, XK_Alt_L, KEY_LEFTALT},
    {0x13, XK_Pause, KEY_PAUSE},
    {0x14, XK_Caps_Lock, KEY_CAPSLOCK},
    {0x1B, XK_Escape, KEY_ESC},
    {0x20, XK_space, KEY_SPACE},
    {0x21, XK_Page_Up, KEY_PAGEUP},
    {0x22, XK_Page_Down, KEY_PAGEDOWN},
    {0x23, XK_End, KEY_END},
    {0x24, XK_Home, KEY_HOME},
    {0x25, XK_Left, KEY_LEFT},
    {0x26, XK_Up, KEY_UP},
    {0x27, XK_Right, KEY_RIGHT},
    {0x28, XK_Down, KEY_DOWN},
    {0x2C, XK_Print, KEY_SYSRQ},
    {0x2D, XK_Insert, KEY_INSERT},
    {0x2E, XK_Delete, KEY_DELETE},
    {0x30, XK_0, KEY_0},
    {0x31, XK_1, KEY_1},
    {0x39, XK_9, KEY_9},
    {0x41, XK_a, KEY_A},
    {0x4D, XK_m, KEY_M},
    {0x51, XK_q, KEY_Q},
    {0x5A, XK_z, KEY_Z},
    {0x5B, XK_Super_L, KEY_LEFTMETA},
    {0x5C, XK_Super_R, KEY_RIGHTMETA},
    {0x5D, XK_Menu, KEY_COMPOSE},
    {0x60, XK_KP_0, KEY_KP0},
    {0x65, XK_KP_5, KEY_KP5},
    {0x69, XK_KP_9, KEY_KP9},
    {0x6A, XK_KP_Multiply, KEY_KPASTERISK},
    {0x6B, XK_KP_Add, KEY_KPPLUS},
    {0x6D, XK_KP_Subtract, KEY_KPMINUS},
    {0x6E, XK_KP_Decimal, KEY_KPDOT},
    {0x6F, XK_KP_Divide, KEY_KPSLASH},
    {0x70, XK_F1, KEY_F1},
    {0x75, XK_F6, KEY_F6},
    {0x79, XK_F10, KEY_F10},
    {0x7A, XK_F11, KEY_F11},
    {0x7B, XK_F12, KEY_F12},
    {0x7C, XK_F13, KEY_F13},
    {0x87, XK_F24, KEY_F24},
    {0x90, XK_Num_Lock, KEY_NUMLOCK},
    {0x91, XK_Scroll_Lock, KEY_SCROLLLOCK},
    {0xA0, XK_Shift_L, KEY_LEFTSHIFT},
    {0xA1, XK_Shift_R, KEY_RIGHTSHIFT},
    {0xA2, XK_Control_L, KEY_LEFTCTRL},
    {0xA3, XK_Control_R, KEY_RIGHTCTRL},
    {0xA4, XK_Alt_L, KEY_LEFTALT},
    {0xA5, XK_Alt_R, KEY_RIGHTALT},
    {0xBA, XK_semicolon, KEY_SEMICOLON},
    {0xBB, XK_equal, KEY_EQUAL},
    {0xBC, XK_comma, KEY_COMMA},
    {0xBD, XK_minus, KEY_MINUS},
    {0xBE, XK_period, KEY_DOT},
    {0xBF, XK_slash, KEY_SLASH},
    {0xC0, XK_grave, KEY_GRAVE},
    {0xDB, XK_bracketleft, KEY_LEFTBRACE},
    {0xDC, XK_backslash, KEY_BACKSLASH},
    {0xDD, XK_bracketright, KEY_RIGHTBRACE},
    {0xDE, XK_apostrophe, KEY_APOSTROPHE},
};

TEST(KeyTable, ExplicitPairs) {
    for (const Pair& p : kPairs) {
        // Both checks below print only the values they compare, so the trace adds which code
        // failed.
        SCOPED_TRACE(testing::Message() << "vk 0x" << std::hex << p.vk);
        EXPECT_EQ(kernel::keysym_of(p.vk), p.keysym);
        EXPECT_EQ(kernel::linux_key_of(p.vk), p.linux_key);
    }
}

TEST(KeyTable, CodesWithoutAKeyHaveNone) {
    // Some of these sit right beside a mapped range: 0x3A follows the digit 9 (0x39) and 0x88
    // follows F24 (0x87), so a range that runs one too far fails here. A missing key shows as a
    // null entry and as 0 from both code lookups.
    for (std::uint32_t vk : {0x00u, 0x01u, 0x07u, 0x0Cu, 0x15u, 0x3Au, 0x88u, 0xE2u, 0xFFu, 0xFFFFu}) {
        EXPECT_EQ(kernel::find_vk_key(vk), nullptr) << std::hex << vk;
        EXPECT_EQ(kernel::keysym_of(vk), 0u);
        EXPECT_EQ(kernel::linux_key_of(vk), 0u);
    }
    // Only the low 16 bits of a code count.
    EXPECT_EQ(kernel::linux_key_of(0x10041), KEY_A);
}

// Every code maps to a key and back to itself; only the left modifiers come
// back as the generic code listed before them, which names the same key.
TEST(KeyTable, RoundTripOverEveryKey) {
    // The right-hand modifiers 0xA1, 0xA3 and 0xA5 are absent because no generic code shares their
    // key, so they must come back as themselves.
    const std::map<std::uint32_t, std::uint32_t> generic_of_left = {{0xA0, 0x10}, {0xA2, 0x11}, {0xA4, 0x12}};
    for (const kernel::VkKey& k : kernel::vk_keys()) {
        SCOPED_TRACE(k.name);
        // Zero means "no key", so an entry holding it ends the test here instead of going on to a
        // meaningless reverse lookup.
        ASSERT_NE(k.keysym, 0u);
        ASSERT_NE(k.linux_key, 0u);
        const auto generic = generic_of_left.find(k.vk);
        // For 0xA0 the reverse lookup of KEY_LEFTSHIFT must give 0x10; for 0xA1, not in the map,
        // it must give 0xA1 again. Moving a generic code behind its left twin in the table would
        // break this.
        const std::uint32_t expected = generic == generic_of_left.end() ? k.vk : generic->second;
        EXPECT_EQ(kernel::vk_of_linux_key(k.linux_key), expected);
        EXPECT_EQ(kernel::vk_of_keysym(k.keysym), expected);
    }
}

// The codes the page can record for the hotkey or the key to press.
TEST(KeyTable, EveryRecordableKeyHasAnEntry) {
    // These are the decimal forms of codes written in hex above, for example 192 is 0xC0, the
    // grave key. Only the presence of an entry is checked here, not what it maps to.
    std::vector<std::uint32_t> recordable = {32, 13,  9,   8,   37,  38,  39,  40,  45,  46,  36,  35, 33,
                                             34, 192, 189, 187, 219, 221, 220, 186, 222, 188, 190, 191};
    // Both ends are included: 112 to 135 is 0x70 to 0x87, 24 codes.
    for (std::uint32_t vk = 112; vk <= 135; ++vk) recordable.push_back(vk);  // F1-F24
    for (std::uint32_t vk = 65; vk <= 90; ++vk) recordable.push_back(vk);    // A-Z
    for (std::uint32_t vk = 48; vk <= 57; ++vk) recordable.push_back(vk);    // 0-9
    for (std::uint32_t vk = 96; vk <= 105; ++vk) recordable.push_back(vk);   // keypad 0-9
    for (std::uint32_t vk : recordable) EXPECT_NE(kernel::find_vk_key(vk), nullptr) << vk;
}

// The letter must go down while Shift is already held and come up before Shift does, so the
// release list is the press list reversed.
TEST(KeyStrokes, ShiftGoesAroundLettersOnlyWhenUpper) {
    struct Case {
        std::uint32_t vk;
        bool upper;
        std::vector<std::uint32_t> press, release;
    };
    // 0x41 and 0x5A are the first and last letters, 0x40 and 0x5B their outer neighbours, so a
    // letter range off by one at either end fails. In the last row 0x10041 is cut to 0x41 before
    // the letter test, or Shift would be missing.
    const Case cases[] = {
        {0x41, true, {0x10, 0x41}, {0x41, 0x10}},
        {0x5A, true, {0x10, 0x5A}, {0x5A, 0x10}},
        {0x41, false, {0x41}, {0x41}},
        {0x31, true, {0x31}, {0x31}},  // a digit: no Shift
        {0x40, true, {0x40}, {0x40}},
        {0x5B, true, {0x5B}, {0x5B}},
        {0x10041, true, {0x10, 0x41}, {0x41, 0x10}},  // only the low 16 bits count
    };
    for (const Case& c : cases) {
        const common::KeyStrokes s = common::key_strokes(c.vk, c.upper);
        const auto press = s.press_list();
        const auto release = s.release_list();
        // Copying into a vector compares length and order as well as the codes, so an extra or
        // swapped stroke fails too.
        EXPECT_EQ(std::vector<std::uint32_t>(press.begin(), press.end()), c.press) << std::hex << c.vk;
        EXPECT_EQ(std::vector<std::uint32_t>(release.begin(), release.end()), c.release) << std::hex << c.vk;
    }
}

}  // namespace
}  // namespace strikeloom
