// The portal backend's parts that need no desktop: what a run sends (Linux
// button and key codes, a keysym for a key without a code, Shift around
// upper-case letters) and the stored permission's token (kept for the user
// alone, replaced whole, anything that is not a token read as none). The
// backend against a real GNOME session is tests/portal/.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/portal/injector.h"
#include "platform/portal/restore_token.h"

namespace strikeloom::portal {
namespace {

using Kind = Stroke::Kind;

TEST(PortalStrokes, ButtonsKeysAndShift) {
    struct Case {
        const char* what;
        InjectorRequest request;
        std::vector<Stroke> press;
        std::vector<Stroke> release;
    };
    // Takes a virtual-key code, not a Linux one: 0x41 is the A key, and the table expects it to
    // come out as KEY_A.
    auto key = [](std::uint32_t vk, bool upper) {
        InjectorRequest r;
        r.key = true;
        r.key_vk = vk;
        r.upper = upper;
        return r;
    };
    auto button = [](MouseButton b) {
        InjectorRequest r;
        r.button = b;
        return r;
    };
    // A release undoes its press in reverse: for "A" Shift goes down first and comes up last, so
    // the letter lies wholly inside it. The upper flag matters for letters only: 0x31 with it
    // gives KEY_1 alone, and 0xFF gives no stroke at all, not even Shift.
    const Case cases[] = {
        {"left button", button(MouseButton::Left), {{Kind::Button, BTN_LEFT}}, {{Kind::Button, BTN_LEFT}}},
        {"right button", button(MouseButton::Right), {{Kind::Button, BTN_RIGHT}}, {{Kind::Button, BTN_RIGHT}}},
        {"middle button", button(MouseButton::Middle), {{Kind::Button, BTN_MIDDLE}}, {{Kind::Button, BTN_MIDDLE}}},
        {"a", key(0x41, false), {{Kind::Key, KEY_A}}, {{Kind::Key, KEY_A}}},
        {"A: Shift around it",
         key(0x41, true),
         {{Kind::Key, KEY_LEFTSHIFT}, {Kind::Key, KEY_A}},
         {{Kind::Key, KEY_A}, {Kind::Key, KEY_LEFTSHIFT}}},
        {"1 in upper case: no Shift", key(0x31, true), {{Kind::Key, KEY_1}}, {{Kind::Key, KEY_1}}},
        {"F6", key(0x75, false), {{Kind::Key, KEY_F6}}, {{Kind::Key, KEY_F6}}},
        {"a code with no key sends nothing", key(0xFF, true), {}, {}},
    };
    for (const Case& c : cases) {
        const RunStrokes s = run_strokes(c.request);
        EXPECT_EQ(s.press, c.press) << c.what;
        EXPECT_EQ(s.release, c.release) << c.what;
    }
    // The held set uses virtual-key codes, so Shift is looked up as 0x10 and not as KEY_LEFTSHIFT.
    EXPECT_TRUE(run_strokes(key(0x41, true)).held.contains(0x10)) << "Shift is held between press and release";
}

// Each test gets a fresh folder, and path lies two folders below it that do not exist yet, so save
// has to create them.
class PortalToken : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/strikeloom-token-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        path = dir + "/state/strikeloom/portal-restore-token";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
    std::string path;
};

TEST_F(PortalToken, KeptForTheUserAloneAndReplacedWhole) {
    const RestoreToken token(path);
    EXPECT_EQ(token.load(), "") << "none stored yet";
    ASSERT_TRUE(token.save("3a0c2a1e-0f6b-4f3e-9d5a-2b7c1e6f9a10"));
    EXPECT_EQ(token.load(), "3a0c2a1e-0f6b-4f3e-9d5a-2b7c1e6f9a10");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir + "/state/strikeloom").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(token.save("second"));
    EXPECT_EQ(token.load(), "second");
    // A finished save leaves no file with the .new suffix beside the token.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    ASSERT_TRUE(token.save(""));
    EXPECT_FALSE(std::filesystem::exists(path)) << "an empty token removes the stored one";
    EXPECT_FALSE(RestoreToken("").save("x")) << "nowhere to keep it";
}

TEST_F(PortalToken, WhatIsNotATokenReadsAsNone) {
    // Nothing is saved in this test, so the folders that save would have made are created by hand.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Each text breaks a different rule: a space inside, a control byte, and a length of 5000 made
    // of characters that are fine by themselves.
    for (const std::string& text : {std::string("two words"), std::string("bin\x01ary"), std::string(5000, 'x')}) {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before load opens it. Truncating removes the previous case's text.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(RestoreToken(path).load(), "") << text.substr(0, 20);
    }
}

TEST(PortalTokenPath, FromTheStateFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Copied before the first setenv, which may invalidate the pointer getenv returned. From then
    // on state is only compared with null, to tell an unset variable from an empty one when it is
    // put back.
    const std::string saved = state != nullptr ? state : "";
    ::setenv("XDG_STATE_HOME", "/home/u/.state", 1);
    EXPECT_EQ(RestoreToken::default_path(), "/home/u/.state/strikeloom/portal-restore-token");
    ::setenv("XDG_STATE_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    // The fallback is built from HOME, so it can be checked only where HOME is an absolute path.
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(RestoreToken::default_path(), std::string(home) + "/.local/state/strikeloom/portal-restore-token")
            << "a relative folder is ignored";
    }
    if (state != nullptr) {
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
}

}  // namespace
}  // namespace strikeloom::portal
