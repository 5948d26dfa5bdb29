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
    // The envelope's own level comes on top of what a message may nest.
    if (json_nesting(json_text, kMaxJsonDepth + 1) > kMaxJsonDepth + 1) {
        return {std::nullopt, "the message is " + too_deep_text(), std::nullopt};
    }
    if (!Json::accept(json_text) || !is_json_object_text(json_text)) {
        return {std::nullopt, "a message is an object {channel, id, message}", std::nullopt};
    }
    const ReadJson id = read_json(json_member_text(json_text, "id").value_or(""));
    if (id.outcome != JsonReading::Read || !id.value.is_number_integer() || id.value.get<std::int64_t>() < 0 ||
        id.value.get<std::int64_t>() > kMaxRequestId) {
        return {std::nullopt, "\"id\" must be a whole number from 0 to 2^53 - 1", std::nullopt};
    }
    const std::int64_t number = id.value.get<std::int64_t>();
    const ReadJson channel = read_json(json_member_text(json_text, "channel").value_or(""));
    if (channel.outcome != JsonReading::Read || !channel.value.is_string()) {
        return {std::nullopt, "\"channel\" must name a channel", number};
    }
    PageRequest request{channel.value.get<std::string>(), number,
                        std::string(json_member_text(json_text, "message").value_or("null"))};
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
