// The table of platform backends on Windows: the windows backend, and the
// null backend for a dry run.
#include "platform/backends.h"

#include "platform/null/platform.h"
#include "platform/windows/platform.h"
#include "platform/windows/windows_system.h"

namespace strikeloom {
namespace {

constexpr std::string_view kWindows = "windows";
constexpr std::string_view kNull = "null";

PlatformReport report(std::string_view backend, const Input& input) {
    const InputFacts facts = input.facts();
    PlatformReport r;
    r.backend = backend;
    r.session = backend == kNull ? "none" : "windows";
    r.hotkey = facts.hotkey_everywhere;
    r.kernel_input = facts.kernel_input;
    r.failsafes = backend != kNull && input.reads_cursor();
    if (backend == kWindows && !facts.kernel_input) {
        r.missing.push_back({Shortfall::What::DriverNotInstalled, {}});
    }
    return r;
}

}  // namespace

std::vector<std::string_view> backend_names() { return {kWindows, kNull}; }

BackendChoice open_backend(std::string_view name) {
    std::shared_ptr<Input> input;
    if (name.empty() || name == kWindows) {
        input = windows::create();
        name = kWindows;
    } else if (name == kNull) {
        input = null::create(true);
    } else {
        return {nullptr, {}, "unknown backend \"" + std::string(name) + "\""};
    }
    PlatformReport r = report(name, *input);
    auto platform = windows::platform_with(std::move(input));
    platform->set_report(std::move(r));
    return {std::move(platform), std::string(name), {}};
}

}  // namespace strikeloom
