// JSON text from outside (a console line, the page's arguments), read with a
// bound on how deeply arrays and objects nest. What is read is later copied,
// compared and written out by code that recurses once per level, which a
// value nested some ten thousand levels deep runs off the end of the stack.
//
// Reading takes time linear in the text: the nesting is counted first over
// the text's brackets, and only text within the bound is given to the
// parser that builds the value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace strikeloom {

// Far beyond any command's arguments (the deepest, a click point, nests five
// levels in a console line).
inline constexpr int kMaxJsonDepth = 64;

enum class JsonReading {
    Read,
    NotJson,  // however deep it nests; also text holding a NUL byte, which JSON cannot hold
    TooDeep,  // valid JSON, nested more than kMaxJsonDepth levels
    // A number beyond the range of a 64-bit float (1e999), which would read
    // as infinity, and nothing can hold or write back; the first fault the
    // reader meets.
    NumberOutOfRange,
};

struct ReadJson {
    JsonReading outcome = JsonReading::NotJson;
    // The value when read; nlohmann's "no value" (discarded) otherwise.
    nlohmann::ordered_json value = nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
};

// Reads `text` without recursing over its nesting and without building
// anything deeper than the limit. A member named twice keeps the value it
// is given last, as JavaScript's and Python's readers do. Throws only when
// memory runs out.
ReadJson read_json(std::string_view text);

// How deeply the arrays and objects of `text` nest, counted over its
// brackets outside strings (where a backslash escapes the byte after it),
// and given up once it is past `limit` (then limit + 1). For JSON text this
// is its nesting; for other text, at least the nesting of the part that a
// parser reads before it finds the fault.
int json_nesting(std::string_view text, int limit = kMaxJsonDepth);

// Whether valid JSON `text` is an object, and the text of the member named
// `key` at its top level (the last one, when it is named twice), as it
// stands in `text`; nothing when it has none or is no object. Reads without
// building anything, in time linear in the text.
bool is_json_object_text(std::string_view text) noexcept;
std::optional<std::string_view> json_member_text(std::string_view text, std::string_view key);

// "nested more than 64 levels deep", for refusals.
std::string too_deep_text();
// "a number beyond the range of a 64-bit float (about 1.8e308)", for refusals.
std::string out_of_range_text();

}  // namespace strikeloom
