#include "platform/backends.h"

#include <cstdlib>

#include "platform/linux/evdev_devices.h"
#include "platform/linux/linux_system.h"
#include "platform/linux/uinput_device.h"
#include "platform/null/platform.h"
#include "platform/session.h"
#include "platform/uinput/platform.h"
#include "platform/wayland/platform.h"
#include "platform/x11/platform.h"

namespace strikeloom {
namespace {

struct Backend {
    std::string_view name;
    // Returns nothing (with a reason) when the backend cannot run here.
    std::shared_ptr<Input> (*create)(std::string& why);
};

std::shared_ptr<Input> create_null(std::string&) { return null_backend::create(); }

// The default choice takes them in the order default_order() gives for the
// session; the uinput backend clicks blind (no cursor, no hotkey), so it
// runs only when named.
const Backend kBackends[] = {
    {"x11", x11::create},
    {"wayland", wayland::create},
    {"uinput", uinput_backend::create},
    {"null", create_null},
};

const Backend* find_backend(std::string_view name) {
    for (const Backend& b : kBackends) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

// The keyboards are looked at only where the hotkey needs them.
KernelAccess probe_access(std::string_view session) {
    KernelAccess access;
    access.uinput = uinput::available(access.uinput_why);
    if (session == "wayland") access.keyboard = evdev::keyboard_readable(access.keyboard_why);
    return access;
}

}  // namespace

std::vector<std::string_view> backend_names() {
    std::vector<std::string_view> names;
    for (const Backend& b : kBackends) names.push_back(b.name);
    return names;
}

BackendChoice open_backend(std::string_view name) {
    const std::string session =
        session_type(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    const std::vector<std::string_view> candidates = name.empty() ? default_order(session)
                                                                  : std::vector<std::string_view>{name};
    for (const std::string_view candidate : candidates) {
        const Backend* b = find_backend(candidate);
        if (b == nullptr) return {nullptr, {}, "unknown backend \"" + std::string(name) + "\""};
        std::string why;
        if (auto input = b->create(why)) {
            auto platform = linux_system::platform_with(std::move(input));
            platform->set_report(describe_platform(b->name, session, probe_access(session)));
            return {std::move(platform), std::string(b->name), {}};
        }
        if (!name.empty()) return {nullptr, std::string(b->name), why};
    }
    return {nullptr, {}, "no backend can run here"};
}

}  // namespace strikeloom
