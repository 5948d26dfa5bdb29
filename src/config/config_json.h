// Decoding of the click configuration record from its JSON form: an object
// keyed by field name, or an array of the field values in declaration order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/config.h"

namespace strikeloom {

struct ConfigDecoding {
    bool ok = false;
    Config config;      // the complete record when ok
    std::string error;  // what is wrong when not ok: names the field and the expected type
};

// Never throws. A choice (config.h) is read from its JSON name, and a name
// it does not know is its first choice. Unknown keys are skipped unread; absent optional fields take
// their defaults; absent required fields, null values, values of the wrong
// JSON type or range, numbers that are not finite (1e999 reads as infinity,
// which no record can hold or write back) and a list of more than
// kMaxPoints points are refused.
ConfigDecoding decode_config(const nlohmann::ordered_json& value) noexcept;

// The choice of type E (RateUnit, RateMode, ClickButton, ClickType,
// HotkeyMode, InputType, ClickAt) that its JSON name stands for, as the
// decoding reads it.
template <typename E>
E choice_named(std::string_view name) noexcept;
extern template RateUnit choice_named<RateUnit>(std::string_view) noexcept;
extern template RateMode choice_named<RateMode>(std::string_view) noexcept;
extern template ClickButton choice_named<ClickButton>(std::string_view) noexcept;
extern template ClickType choice_named<ClickType>(std::string_view) noexcept;
extern template HotkeyMode choice_named<HotkeyMode>(std::string_view) noexcept;
extern template InputType choice_named<InputType>(std::string_view) noexcept;
extern template ClickAt choice_named<ClickAt>(std::string_view) noexcept;

// The JSON name of every field of the record, in the order of the array
// form, then the members only the object form holds.
std::vector<std::string_view> config_field_names();

// A JSON value shortened for an error text.
std::string describe_json(const nlohmann::ordered_json& value);

}  // namespace strikeloom
