#include "commands/json_input.h"

#include <utility>

namespace strikeloom {
namespace {

ReadJson unread(JsonReading outcome) {
    ReadJson read;
    read.outcome = outcome;
    return read;
}

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view text, std::size_t i) noexcept {
    while (i < text.size() && is_space(text[i])) ++i;
    return i;
}

// Where the value of JSON text begins: past a byte order mark, which the
// parser skips too, and white space.
std::size_t value_start(std::string_view text) noexcept {
    return skip_space(text, text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
}

// The end of the string that opens at text[i] (one past its closing quote).
std::size_t string_end(std::string_view text, std::size_t i) noexcept {
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

// The end of the value of valid JSON text that begins at text[i].
std::size_t value_end(std::string_view text, std::size_t i) noexcept {
    if (i >= text.size()) return i;
    if (text[i] == '"') return string_end(text, i);
    if (text[i] == '[' || text[i] == '{') {
        int depth = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = string_end(text, i) - 1;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && --depth == 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !is_space(text[i])) ++i;
    return i;
}

// Whether the key text (a JSON string with its quotes) names `key`.
bool names(std::string_view quoted, std::string_view key) {
    if (quoted.find('\\') == std::string_view::npos) return quoted.substr(1, quoted.size() - 2) == key;
    const ReadJson read = read_json(quoted);
    return read.outcome == JsonReading::Read && read.value.is_string() &&
           read.value.get_ref<const std::string&>() == key;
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

bool is_json_object_text(std::string_view text) noexcept {
    const std::size_t i = value_start(text);
    return i < text.size() && text[i] == '{';
}

std::optional<std::string_view> json_member_text(std::string_view text, std::string_view key) {
    std::size_t i = value_start(text);
    if (i >= text.size() || text[i] != '{') return std::nullopt;
    std::optional<std::string_view> found;
    i = skip_space(text, i + 1);
    while (i < text.size() && text[i] == '"') {
        const std::size_t key_end = string_end(text, i);
        const std::string_view quoted = text.substr(i, key_end - i);
        const std::size_t value_begins = skip_space(text, skip_space(text, key_end) + 1);  // past the colon
        const std::size_t value_ends = value_end(text, value_begins);
        if (names(quoted, key)) found = text.substr(value_begins, value_ends - value_begins);
        i = skip_space(text, value_ends);
        if (i < text.size() && text[i] == ',') i = skip_space(text, i + 1);
    }
    return found;
}

std::string out_of_range_text() { return "a number beyond the range of a 64-bit float (about 1.8e308)"; }

std::string too_deep_text() { return "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"; }

}  // namespace strikeloom
