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

int json_nesting(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return limit + 1;
            }
            break;
        case ']':
        case '}':
            // Unbalanced closers make the text invalid; the parser says so.
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

ReadJson read_json(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // nlohmann's reader ends its input at a NUL byte and would take what
    // comes before it as the whole text.
    if (text.find('\0') != std::string_view::npos) return unread(JsonReading::NotJson);
    if (json_nesting(text) > kMaxJsonDepth) {
        // Checked without building anything (nlohmann's parser keeps its
        // nesting on the heap): too deep only when it is JSON at all.
        return unread(Json::accept(text) ? JsonReading::TooDeep : JsonReading::NotJson);
    }
    try {
        return {JsonReading::Read, Json::parse(text)};
    } catch (const Json::out_of_range& e) {
        // 406: a number that overflows a 64-bit float.
        if (e.id == 406) return unread(JsonReading::NumberOutOfRange);
        return unread(JsonReading::NotJson);
    } catch (const Json::exception&) {  // not JSON
        return unread(JsonReading::NotJson);
    }
}

std::string out_of_range_text() { return "a number beyond the range of a 64-bit float (about 1.8e308)"; }

std::string too_deep_text() { return "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"; }

}  // namespace strikeloom
