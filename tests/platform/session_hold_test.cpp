// What holds runs, from what the lock's sources say, and which sources are
// watched for what a backend states of itself.
#include "platform/lock/session_hold.h"

#include <gtest/gtest.h>

#include "platform/lock/lock_watch.h"

namespace strikeloom {
namespace {

TEST(SessionHold, ALockWinsAndAnotherSessionCountsOnlyWhereInputReachesTheSeat) {
    struct Row {
        lock::LockSignals signals;
        lock::SessionHold hold;
    };
    const Row rows[] = {
        {{}, lock::SessionHold::None},
        {{.logind_locked = true}, lock::SessionHold::Locked},
        {{.screen_saver = true}, lock::SessionHold::Locked},
        {{.x_screen_saver = true}, lock::SessionHold::Locked},
        {{.logind_inactive = true}, lock::SessionHold::None},
        {{.logind_inactive = true, .inactive_counts = true}, lock::SessionHold::Inactive},
        {{.logind_locked = true, .logind_inactive = true, .inactive_counts = true}, lock::SessionHold::Locked},
    };
    for (const Row& r : rows) EXPECT_EQ(lock::session_hold(r.signals), r.hold);
}

TEST(SessionHold, SourcesFollowTheBackendsFacts) {
    InputFacts x_server;  // the x11 backend on its own session, without /dev/uinput
    auto sources = lock::lock_sources(x_server, "x11");
    ASSERT_TRUE(sources);
    EXPECT_TRUE(sources->session_bus && sources->system_bus && sources->x_screen_saver);
    EXPECT_FALSE(sources->inactive_counts);

    InputFacts kernel_keys = x_server;  // with /dev/uinput: keys reach whichever session is on the screen
    kernel_keys.kernel_input = true;
    EXPECT_TRUE(lock::lock_sources(kernel_keys, "x11")->inactive_counts);

    InputFacts devices;  // the wayland backend: the hotkey from the keyboards' devices
    devices.hotkey_from_devices = true;
    devices.kernel_input = true;
    sources = lock::lock_sources(devices, "wayland");
    EXPECT_TRUE(sources->inactive_counts);
    EXPECT_FALSE(sources->x_screen_saver) << "XWayland's saver is not the session's";

    InputFacts nowhere;
    nowhere.reach = Reach::Nowhere;
    EXPECT_FALSE(lock::lock_sources(nowhere, "x11")) << "nothing to hold where nothing is sent";
}

}  // namespace
}  // namespace strikeloom
