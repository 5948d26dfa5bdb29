// The session's kind, the order the default choice tries the backends in,
// and what the report says each combination offers.
#include "platform/session.h"

#include <vector>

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

// The report is made from what the backend states of itself: the backend's
// name plays no part.
TEST(Session, ReportSaysWhatWorksAndWhatIsMissing) {
    const KernelAccess all{true, "", true, ""};
    const KernelAccess no_uinput{false, "cannot open /dev/uinput: Permission denied", true, ""};
    const KernelAccess no_keyboard{
        true, "", false,
        "cannot open the keyboard /dev/input/event3 (AT Translated Set 2 keyboard): Permission denied"};

    InputFacts devices;  // as the wayland backend states them with the keyboards readable
    devices.hotkey_everywhere = true;
    devices.hotkey_from_devices = true;
    devices.kernel_input = true;
    const PlatformReport wayland = describe_platform("wayland", "wayland", devices, false, all);
    EXPECT_TRUE(wayland.hotkey);
    EXPECT_TRUE(wayland.kernel_input);
    EXPECT_FALSE(wayland.failsafes);
    EXPECT_TRUE(wayland.uinput_writable && wayland.keyboards_readable);
    EXPECT_TRUE(wayland.missing.empty());

    // /dev/uinput writable, only the keyboards closed: kernel input works,
    // and the one step missing is the keyboards'.
    InputFacts no_hotkey = devices;
    no_hotkey.hotkey_everywhere = false;
    const PlatformReport keyboards_closed = describe_platform("wayland", "wayland", no_hotkey, false, no_keyboard);
    EXPECT_FALSE(keyboards_closed.hotkey);
    EXPECT_TRUE(keyboards_closed.kernel_input);
    EXPECT_TRUE(keyboards_closed.uinput_writable);
    EXPECT_FALSE(keyboards_closed.keyboards_readable);
    EXPECT_EQ(keyboards_closed.missing,
              (std::vector<Shortfall>{{Shortfall::What::KeyboardsUnreadable,
                                       "cannot open the keyboard /dev/input/event3 (AT Translated Set 2 keyboard): "
                                       "Permission denied"}}));

    InputFacts x_server;  // the x11 backend on its own X11 session, without uinput
    x_server.hotkey_everywhere = true;
    const PlatformReport x11 = describe_platform("x11", "x11", x_server, true, no_uinput);
    EXPECT_TRUE(x11.hotkey);
    EXPECT_TRUE(x11.failsafes);
    EXPECT_FALSE(x11.kernel_input);
    EXPECT_FALSE(x11.uinput_writable);
    EXPECT_TRUE(x11.missing.empty()) << "an X11 session lacks nothing (keys go through XTest)";

    InputFacts through_xwayland;
    through_xwayland.kernel_input = true;
    through_xwayland.reach = Reach::X11Windows;
    const PlatformReport xwayland = describe_platform("x11", "wayland", through_xwayland, false, no_keyboard);
    EXPECT_FALSE(xwayland.hotkey);
    EXPECT_FALSE(xwayland.failsafes);
    EXPECT_TRUE(xwayland.kernel_input);
    ASSERT_EQ(xwayland.missing.size(), 2u);
    EXPECT_EQ(xwayland.missing[0].what, Shortfall::What::KeyboardsUnreadable);
    EXPECT_EQ(xwayland.missing[1], (Shortfall{Shortfall::What::OnlyX11Windows, ""}));

    InputFacts nowhere;
    nowhere.reach = Reach::Nowhere;
    nowhere.why_nowhere = "wayland: cannot open /dev/uinput: Permission denied; x11: no display (DISPLAY is not set)";
    const PlatformReport nothing = describe_platform("null", "wayland", nowhere, true, no_uinput);
    EXPECT_FALSE(nothing.hotkey || nothing.kernel_input);
    EXPECT_EQ(nothing.missing, (std::vector<Shortfall>{{Shortfall::What::UinputNotWritable,
                                                        "cannot open /dev/uinput: Permission denied"},
                                                       {Shortfall::What::NothingReached, ""}}));

    // Asked for by name, the same backend is a dry run: nothing to mend there.
    InputFacts dry = nowhere;
    dry.dry_run = true;
    EXPECT_EQ(describe_platform("null", "wayland", dry, true, all).missing.size(), 0u);

    const PlatformReport headless = describe_platform("null", "none", nowhere, true, KernelAccess{});
    EXPECT_EQ(headless.session, "none");
    EXPECT_TRUE(headless.missing.empty());
}

}  // namespace
}  // namespace strikeloom
