// The session's kind, the order the default choice tries the backends in,
// and what the report says each combination offers.
#include "platform/session.h"

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

// Pins how the session kind is derived from three environment values, which backends are tried for
// it, and what is reported for a backend, session and kernel access taken together. The tests pass
// all of these in as arguments, so the cases don't depend on the session the tests run in. The
// kind strings link the steps: what session_type returns is what default_order and
// describe_platform take.
TEST(Session, KindFromTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* wayland;
        const char* display;
        const char* kind;
    };
    // A null pointer stands for an unset variable, and an empty string has to count the same: with
    // "" for Wayland and ":0" for the display the answer is "x11".
    const Case cases[] = {
        {"wayland", nullptr, nullptr, "wayland"},
        {nullptr, "wayland-0", ":0", "wayland"},  // DISPLAY is XWayland's
        {"", "wayland-1", nullptr, "wayland"},
        {"x11", "wayland-0", ":0", "x11"},  // the login manager's word wins
        {"tty", nullptr, ":1", "x11"},      // an X server started by hand
        {nullptr, "", ":0", "x11"},
        {nullptr, nullptr, nullptr, "none"},
        {"tty", "", "", "none"},
    };
    for (const Case& c : cases) {
        // An unset value prints as a dash and an empty one as nothing, so the two can be told
        // apart in a failure.
        EXPECT_EQ(session_type(c.xdg, c.wayland, c.display), c.kind)
            << (c.xdg ? c.xdg : "-") << " " << (c.wayland ? c.wayland : "-") << " " << (c.display ? c.display : "-");
    }
    // "null" closes each list as the last resort, and "none" still tries "x11" before it.
    EXPECT_EQ(default_order("wayland"), (std::vector<std::string_view>{"wayland", "x11", "null"}));
    EXPECT_EQ(default_order("x11"), (std::vector<std::string_view>{"x11", "null"}));
    EXPECT_EQ(default_order("none"), (std::vector<std::string_view>{"x11", "null"}));
}

TEST(Session, ReportSaysWhatWorksAndWhatIsMissing) {
    // Each flag is followed by the reason it is false: first for writing to uinput, then for
    // reading the keyboards.
    const KernelAccess all{true, "", true, ""};
    const KernelAccess no_uinput{false, "cannot open /dev/uinput: Permission denied", true, ""};
    const KernelAccess no_keyboard{true, "", false, "cannot read the keyboards (/dev/input/event3: Permission denied)"};

    // The backend comes first and the session second; they differ when an X11 backend runs inside
    // a Wayland session, as below.
    const PlatformReport wayland = describe_platform("wayland", "wayland", all);
    EXPECT_TRUE(wayland.hotkey);
    EXPECT_TRUE(wayland.kernel_input);
    EXPECT_FALSE(wayland.failsafes);
    EXPECT_TRUE(wayland.missing.empty());

    const PlatformReport x11 = describe_platform("x11", "x11", no_uinput);
    EXPECT_TRUE(x11.hotkey);
    EXPECT_TRUE(x11.failsafes);
    EXPECT_FALSE(x11.kernel_input);
    EXPECT_TRUE(x11.missing.empty()) << "an X11 session lacks nothing (keys go through XTest)";

    const PlatformReport xwayland = describe_platform("x11", "wayland", no_keyboard);
    EXPECT_FALSE(xwayland.hotkey);
    EXPECT_FALSE(xwayland.failsafes);
    EXPECT_TRUE(xwayland.kernel_input);
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(xwayland.missing.size(), 2u);
    EXPECT_EQ(xwayland.missing[0],
              "The hotkey cannot be read from the keyboards: cannot read the keyboards (/dev/input/event3: Permission "
              "denied).");
    // Only the word is looked for, so the rest of this sentence can be reworded freely.
    EXPECT_NE(xwayland.missing[1].find("XWayland"), std::string::npos);

    // The keyboards are readable in this case, yet the null backend must still report no hotkey.
    const PlatformReport nothing = describe_platform("null", "wayland", no_uinput);
    EXPECT_FALSE(nothing.hotkey || nothing.kernel_input || nothing.failsafes);
    ASSERT_EQ(nothing.missing.size(), 2u);
    EXPECT_EQ(nothing.missing[0],
              "Clicks and keys cannot reach Wayland windows: /dev/uinput is not writable for you (cannot open "
              "/dev/uinput: Permission denied).");

    // Without a session there is nothing to reach, so the list of what is missing stays empty.
    const PlatformReport headless = describe_platform("null", "none", KernelAccess{});
    EXPECT_EQ(headless.session, "none");
    EXPECT_TRUE(headless.missing.empty());
}

}  // namespace
}  // namespace strikeloom
