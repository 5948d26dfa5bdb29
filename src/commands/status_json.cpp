#include "commands/status_json.h"

#include <nlohmann/json.hpp>

#include "commands/json_number.h"

namespace strikeloom {

// Numbers are written in their shortest round-trip form (json_number.h),
// integral floats keep ".0", values that are not finite become null and the
// message keeps its UTF-8 characters as they are (an invalid byte becomes
// U+FFFD).
std::string status_json(const Status& s) {
    std::string j = "{\"running\":";
    j += s.running ? "true" : "false";
    j += ",\"count\":";
    j += std::to_string(s.count);
    j += ",\"elapsed\":";
    append_json_number(j, s.elapsed);
    j += ",\"actualCps\":";
    append_json_number(j, s.actualCps);
    j += ",\"targetCps\":";
    append_json_number(j, s.targetCps);
    j += ",\"intervalMs\":";
    append_json_number(j, s.intervalMs);
    j += ",\"message\":";
    j += nlohmann::ordered_json(s.message).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    j += '}';
    return j;
}

}  // namespace strikeloom
