#include "commands/status_json.h"

#include <nlohmann/json.hpp>

namespace strikeloom {

// Numbers are written in their shortest round-trip form, integral floats
// keep ".0", values that are not finite become null and the message keeps
// its UTF-8 characters as they are.
std::string status_json(const Status& s) {
    nlohmann::ordered_json j;
    j["running"] = s.running;
    j["count"] = s.count;
    j["elapsed"] = s.elapsed;
    j["actualCps"] = s.actualCps;
    j["targetCps"] = s.targetCps;
    j["intervalMs"] = s.intervalMs;
    j["message"] = s.message;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace strikeloom
