// What the page's window operations answer with when they answer a value:
// JSON text, which the page reads back. The same for every window program;
// nothing here includes an OS header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace strikeloom::app {

// restoredSize: {"width": W, "height": H}, or null when no size is remembered.
std::string restored_size_answer(const std::optional<std::pair<int, int>>& size);

// pickPoint: {"x": X, "y": Y}, where the user clicked.
std::string picked_point_answer(std::int64_t x, std::int64_t y);

// pickPoint's refusal when the user cancelled the pick.
inline constexpr const char* kPickCancelled = "the pick was cancelled";

}  // namespace strikeloom::app
