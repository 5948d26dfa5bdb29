#include "app/protocol/window_answers.h"

#include <nlohmann/json.hpp>

namespace strikeloom::app {

std::string restored_size_answer(const std::optional<std::pair<int, int>>& size) {
    nlohmann::ordered_json answer;
    if (size) answer = {{"width", size->first}, {"height", size->second}};
    return answer.dump();
}

std::string picked_point_answer(std::int64_t x, std::int64_t y) {
    return nlohmann::ordered_json{{"x", x}, {"y", y}}.dump();
}

}  // namespace strikeloom::app
