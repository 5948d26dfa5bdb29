// The status record's wire form: one compact JSON object with the members
// running, count, elapsed, actualCps, targetCps, intervalMs, message.
#pragma once

#include <string>

#include "engine/status.h"

namespace strikeloom {

std::string status_json(const Status& status);

}  // namespace strikeloom
