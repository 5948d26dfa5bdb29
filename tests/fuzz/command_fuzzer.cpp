// Feeds arbitrary command names and argument texts to the command layer of a
// live engine. Input: the command name, a newline, the argument text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "engine/engine.h"
#include "platform/backends.h"

namespace {

std::shared_ptr<strikeloom::Engine> shared_engine() {
    static const auto engine = strikeloom::Engine::create(strikeloom::open_backend("null").platform);
    return engine;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view name = input.substr(0, split);
    const std::string_view args = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const strikeloom::CommandResult result = strikeloom::run_command(shared_engine(), name, args);
    check(!result.text.empty());
    if (result.ok && name == "get_platform") {
        // The platform's record, which begins with the backend's name.
        const auto platform = nlohmann::ordered_json::parse(result.text, nullptr, false);
        check(platform.is_object() && !platform.empty() && platform.begin().key() == "backend");
    } else if (result.ok) {
        // Every other answer is the seven-member status record.
        const auto status = nlohmann::ordered_json::parse(result.text, nullptr, false);
        check(status.is_object() && status.size() == 7);
        check(status.begin().key() == "running");
    } else {
        // Failure texts must be valid UTF-8 for the page (strict dumping throws otherwise).
        check(nlohmann::json(result.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict).size() > 2);
    }
    return 0;
}
