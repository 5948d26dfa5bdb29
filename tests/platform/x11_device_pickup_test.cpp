// How a keyboard run on X11 knows that the server has taken up its new
// uinput keyboard: the server lists it, enabled, by its name. Checked here
// against the devices Xvfb has of its own.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/x11/connection.h"
#include "platform/x11/device_pickup.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;

TEST(X11DevicePickup, FindsEnabledDevicesByName) {
    const x11::Connection connection = x11::Connection::open();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(x11::can_see_devices(connection.get()));
    EXPECT_TRUE(x11::has_enabled_device(connection.get(), "Virtual core XTEST keyboard"));
    EXPECT_FALSE(x11::has_enabled_device(connection.get(), "Strikeloom virtual keyboard 1.1"));
    EXPECT_FALSE(x11::has_enabled_device(connection.get(), "Virtual core XTEST"));  // whole names only
    EXPECT_TRUE(x11::wait_for_device(connection.get(), "Virtual core XTEST keyboard", 0ms));
    EXPECT_FALSE(x11::wait_for_device(connection.get(), "Strikeloom virtual keyboard 1.1", 50ms));
}

}  // namespace
}  // namespace strikeloom
