// Feeds arbitrary command names and argument texts to the command layer of a
// live engine, and the argument text as a whole message to every sender's
// reading of it. Input: the command name, a newline, the argument text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/command_message.h"
#include "commands/commands.h"
#include "commands/json_input.h"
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

// How deeply a value's arrays and objects nest, without recursing.
int depth_of(const nlohmann::ordered_json& value) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::ordered_json*, int>> open{{&value, 1}};
    while (!open.empty()) {
        const auto [v, level] = open.back();
        open.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, level);
        for (const auto& member : *v) open.emplace_back(&member, level + 1);
    }
    return deepest;
}

// The reader that counts the nesting first agrees with nlohmann's own
// judgement of the text, and its count is the nesting of what it read.
void check_reading(std::string_view text) {
    using strikeloom::JsonReading;
    const strikeloom::ReadJson read = strikeloom::read_json(text);
    // nlohmann ends its input at a NUL byte; the reader refuses such text.
    if (text.find('\0') != std::string_view::npos) {
        check(read.outcome == JsonReading::NotJson);
        return;
    }
    const bool json = nlohmann::ordered_json::accept(text);
    check(json == (read.outcome == JsonReading::Read || read.outcome == JsonReading::TooDeep));
    if (read.outcome == JsonReading::Read) {
        check(depth_of(read.value) == strikeloom::json_nesting(text));
        check(depth_of(read.value) <= strikeloom::kMaxJsonDepth);
    }
}

// Every sender reads a message's text alike: what the console takes as a
// call the page's windows take as the same call, and a top-level member's
// text as found without building the value is the member nlohmann reads.
void check_message(std::string_view text) {
    using strikeloom::Sender;
    const strikeloom::MessageDecoding console = strikeloom::read_command_message(text, Sender::Console);
    const strikeloom::MessageDecoding page = strikeloom::read_command_message(text, Sender::Page);
    check(console.call.has_value() != !console.refusal.empty());
    check(page.call.has_value() != !page.refusal.empty());
    if (console.call) {
        check(page.call && page.call->name == console.call->name && page.call->arguments == console.call->arguments);
    }
    const strikeloom::ReadJson read = strikeloom::read_json(text);
    if (read.outcome == strikeloom::JsonReading::Read && read.value.is_object()) {
        const auto cmd = strikeloom::json_member_text(text, strikeloom::kCallName);
        const auto member = read.value.find(strikeloom::kCallName);
        check(cmd.has_value() == (member != read.value.end()));
        if (cmd) check(strikeloom::read_json(*cmd).value == *member);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view name = input.substr(0, split);
    const std::string_view args = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    check_reading(args);
    check_message(args);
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
