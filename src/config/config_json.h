// Decoding of the click configuration record from its JSON form: an object
// keyed by field name, or an array of the field values in declaration order.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "config/config.h"

namespace strikeloom {

struct ConfigDecoding {
    bool ok = false;
    Config config;      // the complete record when ok
    std::string error;  // what is wrong when not ok: names the field and the expected type
};

// Never throws. Unknown keys are skipped unread; absent optional fields take
// their defaults; absent required fields, null values, values of the wrong
// JSON type or range, numbers that are not finite (1e999 reads as infinity,
// which no record can hold or write back) and a list of more than
// kMaxPoints points are refused.
ConfigDecoding decode_config(const nlohmann::ordered_json& value) noexcept;

// A JSON value shortened for an error text.
std::string describe_json(const nlohmann::ordered_json& value);

}  // namespace strikeloom
