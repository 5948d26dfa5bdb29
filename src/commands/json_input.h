// JSON text from outside (a console line, the page's arguments), read with a
// bound on how deeply arrays and objects nest. What is read is later copied,
// compared and written out by code that recurses once per level, which a
// value nested some ten thousand levels deep runs off the end of the stack.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace strikeloom {

// Far beyond any command's arguments (the deepest, a click point, nests five
// levels in a console line).
inline constexpr int kMaxJsonDepth = 64;

enum class JsonReading {
    Read,
    NotJson,  // however deep it nests
    TooDeep,  // valid JSON, nested more than kMaxJsonDepth levels
};

struct ReadJson {
    JsonReading outcome = JsonReading::NotJson;
    // The value when read; nlohmann's "no value" (discarded) otherwise.
    nlohmann::ordered_json value = nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
};

// Reads `text` without recursing over its nesting and without building
// anything deeper than the limit. Throws only when memory runs out.
ReadJson read_json(std::string_view text);

// "nested more than 64 levels deep", for refusals.
std::string too_deep_text();

}  // namespace strikeloom
