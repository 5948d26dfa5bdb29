/*
 * Finds out whether the X server has picked up an input device, by looking for its name in the
 * XInput 2 device list. On a connection can_see_devices goes first, as it announces the client's
 * XInput version; wait_for_device then polls until the device is enabled or time runs out.
 */
#include "platform/x11/device_pickup.h"

#include <X11/extensions/XInput2.h>
#include <time.h>

#include <cstdint>

#include "platform/x11/connection.h"

namespace strikeloom::x11 {

bool can_see_devices(Display* display) {
    int opcode = 0, event = 0, error = 0;
    // Xwayland lists virtual devices of its own, not the machine's, so waiting for a name there
    // would be in vain.
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return false;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
    int major = 2, minor = 0;
    const auto lock = Connection::setting_up();
    return XIQueryVersion(display, &major, &minor) == Success;
}

bool has_enabled_device(Display* display, const std::string& name) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        found = devices[i].enabled && devices[i].name != nullptr && name == devices[i].name;
    }
    if (devices != nullptr) XIFreeDeviceInfo(devices);
    return found;
}

bool wait_for_device(Display* display, const std::string& name, std::chrono::milliseconds timeout) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        // Looking before checking the time gives even a zero timeout one look.
        if (has_enabled_device(display, name)) return true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 1.9 s to 2.1 s it is 1000 - 800 = 200 ms.
        const std::int64_t waited_ms = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
        if (waited_ms >= timeout.count()) return false;
        const timespec pause{0, 2'000'000};  // 2 ms between looks
        clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
    }
}

}  // namespace strikeloom::x11
