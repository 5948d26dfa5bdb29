// Deeply nested JSON for the tests of what input may hold: as text, and as
// a value built without recursion (so that making it cannot overflow the
// stack the way the code under test might).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace strikeloom::testing {

// Deeper than a recursion through it could go on a thread's usual 8 MiB
// stack.
inline constexpr std::size_t kFarTooDeep = 200000;

// `levels` arrays, each holding the next, with `inside` in the innermost.
inline std::string nested_arrays(std::size_t levels, std::string_view inside = "") {
    return std::string(levels, '[') + std::string(inside) + std::string(levels, ']');
}

// The same as a value: [[...[]...]].
inline nlohmann::ordered_json nested_array_value(std::size_t levels) {
    nlohmann::ordered_json value = nlohmann::ordered_json::array();
    for (std::size_t i = 1; i < levels; ++i) {
        nlohmann::ordered_json outer = nlohmann::ordered_json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

}  // namespace strikeloom::testing
