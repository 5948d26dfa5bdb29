#include "platform/backends.h"

#include <cstdlib>

#include "platform/kernel/evdev_devices.h"
#include "platform/kernel/linux_system.h"
#include "platform/kernel/uinput_device.h"
#include "platform/null/platform.h"
#include "platform/portal/platform.h"
#include "platform/session.h"
#include "platform/uinput/platform.h"
#include "platform/wayland/platform.h"
#include "platform/x11/platform.h"

namespace strikeloom {
namespace {

// How a backend was chosen, for the few that state their facts from it.
struct Choosing {
    std::string_view session;   // "x11", "wayland", "none"
    bool named = false;         // the user asked for this backend
    std::string declined;       // why the backends tried before it declined
    bool hotkey_first = false;  // this try asks for the hotkey too (see default_order)
};

struct Backend {
    std::string_view name;
    // Returns nothing (with a reason) when the backend cannot run here.
    std::shared_ptr<Input> (*create)(const Choosing& choosing, std::string& why);
};

std::shared_ptr<Input> create_x11(const Choosing& choosing, std::string& why) {
    return x11::create(why, choosing.session == "wayland");
}
std::shared_ptr<Input> create_wayland(const Choosing& choosing, std::string& why) {
    return wayland::create(why, choosing.hotkey_first);
}
std::shared_ptr<Input> create_portal(const Choosing&, std::string& why) { return portal::create(why); }
std::shared_ptr<Input> create_uinput(const Choosing&, std::string& why) { return uinput::create(why); }
std::shared_ptr<Input> create_null(const Choosing& choosing, std::string&) {
    return null::create(choosing.named, choosing.declined);
}

// The default choice takes them in the order default_order() gives for the
// session; the uinput backend clicks blind (no cursor, no hotkey), so it
// runs only when named.
const Backend kBackends[] = {
    {"x11", create_x11},       {"wayland", create_wayland}, {"portal", create_portal},
    {"uinput", create_uinput}, {"null", create_null},
};

const Backend* find_backend(std::string_view name) {
    for (const Backend& b : kBackends) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

KernelAccess probe_access() {
    KernelAccess access;
    access.uinput = kernel::uinput_available(access.uinput_why);
    access.keyboard = kernel::keyboard_readable(access.keyboard_why);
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
    Choosing choosing{session, !name.empty(), {}};
    for (std::string_view candidate : candidates) {
        choosing.hotkey_first = candidate == kWaylandWithHotkey;
        if (choosing.hotkey_first) candidate = "wayland";
        const Backend* b = find_backend(candidate);
        if (b == nullptr) return {nullptr, {}, "unknown backend \"" + std::string(name) + "\""};
        std::string why;
        if (auto input = b->create(choosing, why)) {
            const InputFacts facts = input->facts();
            const bool reads_cursor = input->reads_cursor();
            auto platform = kernel::platform_with(std::move(input));
            platform->set_report(describe_platform(b->name, session, facts, reads_cursor, probe_access()));
            return {std::move(platform), std::string(b->name), {}};
        }
        if (!name.empty()) return {nullptr, std::string(b->name), why};
        // The wayland backend may be tried twice, and decline twice alike.
        const std::string entry = std::string(b->name) + ": " + why;
        if (choosing.declined.find(entry) != std::string::npos) continue;
        if (!choosing.declined.empty()) choosing.declined += "; ";
        choosing.declined += entry;
    }
    return {nullptr, {}, "no backend can run here"};
}

}  // namespace strikeloom
