// The keyboard's layout changing under the x11 backend (setxkbmap, xmodmap,
// a switch of the active group): the hotkey fires on the key that now types
// its letter and no longer on the old one, a key run types its letter after
// the change, in the middle of the run too, and a run begun in the second
// group of "us,de" types what it is set to. What the listener received is
// read through the server's keymap as it is at the end.
#include "x11_engine_fixture.h"

#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/x11/connection.h"
#include "platform/x11/injector.h"
#include "platform/x11/keymap.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;
using testing::SeenEvent;
using testing::within;

// Xvfb's keymap is evdev: keycode = Linux code + 8.
constexpr unsigned kUsK = 45, kUsJ = 44, kUsV = 55, kUsY = 29, kUsZ = 52, kCtrlL = 37;
constexpr std::uint32_t kVkK = 0x4B, kVkZ = 0x5A;

class X11Layout : public testing::X11EngineTest {
protected:
    void TearDown() override {
        X11EngineTest::TearDown();
        layout("setxkbmap -layout us");
    }
    static void layout(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

    void tap(unsigned keycode, bool down) {
        XTestFakeKeyEvent(control, keycode, down ? True : False, CurrentTime);
        XSync(control, False);
    }
    bool running() { return engine->status().running; }
    // Taps `keycode` (with Ctrl when asked); whether the run's state then
    // switched within the limit.
    bool switches_on(unsigned keycode, bool ctrl = false, std::chrono::milliseconds limit = 10s) {
        settle();
        const bool before = running();
        if (ctrl) tap(kCtrlL, true);
        tap(keycode, true);
        const bool switched = within(limit, [&] { return running() != before; });
        tap(keycode, false);
        if (ctrl) tap(kCtrlL, false);
        settle();
        return switched;
    }
    // The hotkey watcher has read the new layout once the new key switches;
    // only then can the old key's silence be told apart from a slow reader.
    void expect_hotkey_on(unsigned now, unsigned before, bool ctrl = false) {
        ASSERT_TRUE(switches_on(now, ctrl)) << "the key that types the letter now did not start the run";
        ASSERT_TRUE(switches_on(now, ctrl)) << "nor stop it";
        EXPECT_FALSE(switches_on(before, ctrl, 500ms)) << "the key that typed it before still fires";
        EXPECT_FALSE(running());
    }

    // The keysym each key press the listener got types, by the server's
    // keymap as it is now.
    std::vector<KeySym> typed() {
        std::vector<KeySym> syms;
        XkbDescPtr desc = XkbGetMap(control, XkbAllClientInfoMask, XkbUseCoreKbd);
        for (const SeenEvent& e : seen) {
            if (e.type != KeyPress) continue;
            unsigned int mods = 0;
            KeySym sym = NoSymbol;
            XkbTranslateKeyCode(desc, static_cast<KeyCode>(e.detail), e.state, &mods, &sym);
            syms.push_back(sym);
        }
        XkbFreeKeyboard(desc, XkbAllComponentsMask, True);
        return syms;
    }
    // Reads the listener until `more` more key presses have arrived.
    void receive(std::size_t more) {
        const std::size_t want = count_presses() + more;
        listener->collect_until(seen, [&](const std::vector<SeenEvent>&) { return count_presses() >= want; });
    }
    std::size_t count_presses() const {
        std::size_t n = 0;
        for (const SeenEvent& e : seen) n += e.type == KeyPress ? 1 : 0;
        return n;
    }
    Config key_run(std::uint32_t vk) {
        Config c = quiet_config();
        c.rate = 40;
        c.inputType = InputType::Keyboard;
        c.keyVk = vk;
        return c;
    }
    Config hotkey(std::uint32_t vk, bool ctrl = false) {
        Config c = quiet_config();
        c.rate = 20;
        c.hotkeyVk = vk;
        c.hotkeyCtrl = ctrl;
        return c;
    }
};

TEST_F(X11Layout, ALetterHotkeyFollowsANewLayout) {
    engine->apply_config(hotkey(kVkK));
    ASSERT_TRUE(switches_on(kUsK));
    ASSERT_TRUE(switches_on(kUsK));
    // Dvorak types k where US has v; the old K key types t.
    layout("setxkbmap -layout us -variant dvorak");
    expect_hotkey_on(kUsV, kUsK);
}

TEST_F(X11Layout, ALetterHotkeyFollowsAnXmodmapSwap) {
    engine->apply_config(hotkey(kVkK));
    layout("xmodmap -e 'keycode 45 = j J' -e 'keycode 44 = k K'");
    expect_hotkey_on(kUsJ, kUsK);
}

TEST_F(X11Layout, AKeyRunTypesItsLetterAfterTheLayoutChangesMidRun) {
    engine->apply_config(key_run(kVkZ));
    engine->start();
    receive(3);
    for (const char* command : {"setxkbmap -layout de", "setxkbmap -layout us -variant dvorak"}) {
        SCOPED_TRACE(command);
        layout(command);
        seen.clear();
        // The press sent just as the layout changed may still use the old
        // key: the run follows from the next one on.
        receive(8);
        std::vector<KeySym> syms = typed();
        syms.erase(syms.begin(), syms.begin() + 3);
        for (const KeySym sym : syms) EXPECT_EQ(sym, static_cast<KeySym>(XK_z)) << XKeysymToString(sym);
    }
    engine->stop();
}

// With two layouts and the second group active, Z is the key that types z
// there (the US Y key), for a new run and for Ctrl+Z as the hotkey.
TEST_F(X11Layout, TheActiveGroupOfTwoLayoutsCounts) {
    layout("setxkbmap -layout us,de");
    ASSERT_TRUE(XkbLockGroup(control, XkbUseCoreKbd, 1));
    XSync(control, False);

    engine->apply_config(hotkey(kVkZ, true));
    expect_hotkey_on(kUsY, kUsZ, true);

    listener->collect(seen, 0);  // the hotkey's own taps
    seen.clear();
    engine->apply_config(key_run(kVkZ));
    engine->start();
    receive(5);
    engine->stop();
    for (const KeySym sym : typed()) EXPECT_EQ(sym, static_cast<KeySym>(XK_z)) << XKeysymToString(sym);
    XkbLockGroup(control, XkbUseCoreKbd, 0);
    XSync(control, False);
}

// A key run through the kernel on an X server sends the Linux codes of the
// keys the server's layout types the run's key with.
TEST_F(X11Layout, KernelKeyCodesFollowTheServersLayout) {
    const x11::Connection connection = x11::Connection::open();
    ASSERT_TRUE(connection);
    x11::KeyMap map(connection.get());
    InjectorRequest z;
    z.key = true;
    z.key_vk = kVkZ;
    z.upper = true;
    struct Row {
        const char* command;
        std::uint16_t key;
    };
    const Row rows[] = {
        {"setxkbmap -layout us", KEY_Z},
        {"setxkbmap -layout de", KEY_Y},
        {"setxkbmap -layout us -variant dvorak", KEY_SLASH},
    };
    for (const Row& r : rows) {
        layout(r.command);
        map.refresh();
        const kernel::RunCodes codes = x11::kernel_key_codes(map, z);
        EXPECT_EQ(codes.press, (std::vector<std::uint16_t>{KEY_LEFTSHIFT, r.key})) << r.command;
        EXPECT_EQ(codes.release, (std::vector<std::uint16_t>{r.key, KEY_LEFTSHIFT})) << r.command;
    }
}

}  // namespace
}  // namespace strikeloom
