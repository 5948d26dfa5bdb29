#include "app/win32/page_messages.h"

#include "commands/json_input.h"

namespace strikeloom::app {
namespace {

using Json = nlohmann::ordered_json;

// The page writes text as UTF-8 JSON; a refusal quotes nothing it sent, so
// that what is written back is always valid text.
std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

ReadRequest read_page_request(std::string_view json_text) {
    ReadJson read = read_json(json_text);
    if (read.outcome == JsonReading::TooDeep) return {std::nullopt, "the message is " + too_deep_text(), std::nullopt};
    if (read.outcome != JsonReading::Read || !read.value.is_object()) {
        return {std::nullopt, "a message is an object {channel, id, message}", std::nullopt};
    }
    const Json& envelope = read.value;
    const auto id = envelope.find("id");
    if (id == envelope.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0 ||
        id->get<std::int64_t>() > kMaxRequestId) {
        return {std::nullopt, "\"id\" must be a whole number from 0 to 2^53 - 1", std::nullopt};
    }
    const std::int64_t number = id->get<std::int64_t>();
    const auto channel = envelope.find("channel");
    if (channel == envelope.end() || !channel->is_string()) {
        return {std::nullopt, "\"channel\" must name a channel", number};
    }
    PageRequest request{channel->get<std::string>(), number, nullptr};
    if (const auto message = envelope.find("message"); message != envelope.end()) request.message = *message;
    return {std::move(request), {}, number};
}

std::string answer_value(std::int64_t id, const nlohmann::ordered_json& value) {
    return dump(Json{{"id", id}, {"ok", true}, {"value", value}});
}

std::string answer_error(std::int64_t id, std::string_view error) {
    return dump(Json{{"id", id}, {"ok", false}, {"error", std::string(error)}});
}

std::string status_changed_message() { return dump(Json{{"event", "strikeloom-status"}}); }

}  // namespace strikeloom::app
