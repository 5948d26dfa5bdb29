// The key table against the running X server: every key has a keycode,
// the keycode carries the key's keysym and sits where the Linux event code
// puts it (Xvfb's keymap is evdev), and the key reader sees what the server
// holds down.
#include <initializer_list>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/kernel/vk_keys.h"
#include "platform/x11/connection.h"
#include "platform/x11/key_state.h"
#include "platform/x11/keymap.h"

namespace strikeloom {
namespace {

class X11Keys : public ::testing::Test {
protected:
    void SetUp() override {
        connection = x11::Connection::open();
        ASSERT_TRUE(connection) << "no X server";
    }
    void TearDown() override {
        // Leave no key down for the next test.
        for (int k = 8; k < 256; ++k) XTestFakeKeyEvent(connection.get(), static_cast<unsigned>(k), False, CurrentTime);
        XSync(connection.get(), False);
    }
    void hold(std::initializer_list<KeySym> syms, bool down) {
        for (KeySym s : syms) {
            XTestFakeKeyEvent(connection.get(), XKeysymToKeycode(connection.get(), s), down ? True : False,
                              CurrentTime);
        }
        XSync(connection.get(), False);
    }
    x11::Connection connection;
};

TEST_F(X11Keys, ExplicitKeycodesOnAnEvdevServer) {
    const x11::KeyMap map(connection.get());
    ASSERT_TRUE(map.evdev_keycodes());
    struct Pair {
        std::uint32_t vk;
        unsigned keycode;
    };
    const Pair pairs[] = {
        {0x41, 38},  {0x5A, 52}, {0x31, 10},  {0x30, 19},  {0x10, 50},  {0xA1, 62},  {0x11, 37},
        {0xA3, 105}, {0x12, 64}, {0xA5, 108}, {0x75, 72},  {0x7B, 96},  {0x7C, 191}, {0x87, 202},
        {0x6E, 91},  {0x60, 90}, {0x6B, 86},  {0x2C, 107}, {0x13, 127}, {0x5D, 135}, {0x5B, 133},
        {0x0D, 36},  {0x20, 65}, {0x25, 113}, {0x21, 112}, {0xC0, 49},  {0xDE, 48},  {0xBA, 47},
    };
    for (const Pair& p : pairs) EXPECT_EQ(map.keycode(p.vk), p.keycode) << std::hex << p.vk;
    EXPECT_EQ(map.keycode(0xE8), 0) << "a code without a key";
}

// Round trip through the server for every key of the table: the keycode
// carries the table's keysym (except F13 to F24 and the keypad separator,
// which the layout binds to other keysyms at the same keys), and keycode - 8
// is the table's Linux code.
TEST_F(X11Keys, RoundTripThroughTheServer) {
    const x11::KeyMap map(connection.get());
    for (const kernel::VkKey& k : kernel::vk_keys()) {
        SCOPED_TRACE(k.name);
        const KeyCode code = map.keycode(k.vk);
        ASSERT_NE(code, 0);
        EXPECT_EQ(code - 8, k.linux_key);
        if ((k.vk >= 0x7C && k.vk <= 0x87) || k.vk == 0x6C) continue;
        bool carries = false;
        for (int level = 0; level < 4 && !carries; ++level) {
            carries = XkbKeycodeToKeysym(connection.get(), code, 0, level) == k.keysym;
        }
        EXPECT_TRUE(carries) << "keycode " << int(code);
    }
}

TEST_F(X11Keys, ReaderCountsLeftAndRightModifiersAndNeverTheLogoKeys) {
    auto reader = x11::open_key_reader();
    struct Case {
        std::initializer_list<KeySym> held;
        std::uint32_t vk;
        bool down;
    };
    const Case cases[] = {
        {{}, 0x11, false},
        {{XK_Control_L}, 0x11, true},
        {{XK_Control_R}, 0x11, true},
        {{XK_Shift_R}, 0x10, true},
        {{XK_Shift_L}, 0x10, true},
        {{XK_Alt_R}, 0x12, true},
        {{XK_Alt_L}, 0x12, true},
        {{XK_Alt_L}, 0x11, false},
        {{XK_F6}, 0x75, true},
        {{XK_F6}, 0x76, false},
        {{XK_a}, 0x41, true},
        {{XK_KP_Add}, 0x6B, true},
        {{XK_Super_L}, 0x5B, false},
        {{XK_Super_R}, 0x5C, false},
        {{XK_Control_R}, 0xA3, true},
        {{XK_Control_R}, 0xA2, false},
    };
    for (const Case& c : cases) {
        hold(c.held, true);
        reader->read_keyboard();
        EXPECT_EQ(reader->is_down(c.vk), c.down) << std::hex << c.vk;
        hold(c.held, false);
        EXPECT_EQ(reader->is_down(c.vk), c.down) << "answers from the latest reading";
        reader->read_keyboard();
        EXPECT_FALSE(reader->is_down(c.vk)) << std::hex << c.vk;
    }
}

}  // namespace
}  // namespace strikeloom
