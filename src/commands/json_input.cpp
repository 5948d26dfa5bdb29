#include "commands/json_input.h"

#include <utility>

namespace strikeloom {
namespace {

ReadJson unread(JsonReading outcome) {
    ReadJson read;
    read.outcome = outcome;
    return read;
}

}  // namespace

ReadJson read_json(std::string_view text) {
    using Json = nlohmann::ordered_json;
    bool too_deep = false;
    // The parser itself keeps its nesting on the heap; an array or object
    // that opens below the limit is left out of the value it builds, so
    // nothing deep is ever made (and nothing deep is copied or freed).
    const Json::parser_callback_t keep = [&too_deep](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start;
        if (opens && depth >= kMaxJsonDepth) {
            too_deep = true;
            return false;
        }
        return true;
    };
    Json value = Json::parse(text, keep, /*allow_exceptions=*/false);
    if (value.is_discarded()) return unread(JsonReading::NotJson);
    if (too_deep) return unread(JsonReading::TooDeep);
    return {JsonReading::Read, std::move(value)};
}

std::string too_deep_text() { return "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"; }

}  // namespace strikeloom
