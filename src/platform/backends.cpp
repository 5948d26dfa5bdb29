#include "platform/backends.h"

#include "platform/linux/linux_system.h"
#include "platform/null/platform.h"
#include "platform/uinput/platform.h"
#include "platform/x11/platform.h"

namespace strikeloom {
namespace {

struct Backend {
    std::string_view name;
    // Returns nothing (with a reason) when the backend cannot run here.
    std::shared_ptr<Input> (*create)(std::string& why);
    // Whether the default choice may take it; others run only when named.
    bool by_default;
};

std::shared_ptr<Input> create_null(std::string&) { return null_backend::create(); }

// In order of preference; the null backend always accepts. The uinput
// backend clicks blind (no cursor, no hotkey), so only on request.
const Backend kBackends[] = {
    {"x11", x11::create, true},
    {"uinput", uinput_backend::create, false},
    {"null", create_null, true},
};

}  // namespace

std::vector<std::string_view> backend_names() {
    std::vector<std::string_view> names;
    for (const Backend& b : kBackends) names.push_back(b.name);
    return names;
}

BackendChoice open_backend(std::string_view name) {
    BackendChoice choice;
    for (const Backend& b : kBackends) {
        if (name.empty() ? !b.by_default : b.name != name) continue;
        std::string why;
        if (auto input = b.create(why)) return {linux_system::platform_with(std::move(input)), std::string(b.name), {}};
        if (!name.empty()) return {nullptr, std::string(b.name), why};
    }
    choice.error = name.empty() ? "no backend can run here" : "unknown backend \"" + std::string(name) + "\"";
    return choice;
}

}  // namespace strikeloom
