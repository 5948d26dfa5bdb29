#include "config/config_json.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace strikeloom {
namespace {

using Json = nlohmann::ordered_json;

enum class Kind { Float, Choice, U32, U64, Bool };

// The JSON names of each choice (config.h), the first choice first: a name
// not in its list is the first choice.
template <typename E>
struct Named {
    std::string_view name;
    E value;
};
constexpr Named<RateUnit> kUnits[] = {
    {"s", RateUnit::Second}, {"m", RateUnit::Minute}, {"h", RateUnit::Hour}, {"d", RateUnit::Day},
    {"w", RateUnit::Week},   {"mo", RateUnit::Month}, {"y", RateUnit::Year},
};
constexpr Named<RateMode> kRateModes[] = {{"rate", RateMode::Rate}, {"delay", RateMode::Delay}};
constexpr Named<ClickButton> kButtons[] = {{"left", ClickButton::Left},
                                           {"right", ClickButton::Right},
                                           {"middle", ClickButton::Middle}};
constexpr Named<ClickType> kClickTypes[] = {{"single", ClickType::Single}, {"double", ClickType::Double}};
constexpr Named<HotkeyMode> kModes[] = {{"toggle", HotkeyMode::Toggle}, {"hold", HotkeyMode::Hold}};
constexpr Named<InputType> kInputTypes[] = {{"mouse", InputType::Mouse}, {"keyboard", InputType::Keyboard}};
constexpr Named<ClickAt> kClickAts[] = {{"cursor", ClickAt::Cursor}, {"points", ClickAt::Points}};
constexpr Named<ScatterShape> kScatterShapes[] = {{"circle", ScatterShape::Circle},
                                                  {"rectangle", ScatterShape::Rectangle}};

constexpr const auto& names_of(RateUnit) { return kUnits; }
constexpr const auto& names_of(RateMode) { return kRateModes; }
constexpr const auto& names_of(ClickButton) { return kButtons; }
constexpr const auto& names_of(ClickType) { return kClickTypes; }
constexpr const auto& names_of(HotkeyMode) { return kModes; }
constexpr const auto& names_of(InputType) { return kInputTypes; }
constexpr const auto& names_of(ClickAt) { return kClickAts; }
constexpr const auto& names_of(ScatterShape) { return kScatterShapes; }

// Sets the choice of a field from its JSON name.
template <auto Member>
void choose(Config& c, std::string_view name) noexcept {
    c.*Member = choice_named<std::remove_reference_t<decltype(c.*Member)>>(name);
}

struct Field {
    std::string_view name;
    Kind kind;
    bool required;
    // Exactly one of these is set, matching kind.
    double Config::*f64 = nullptr;
    void (*choice)(Config&, std::string_view) noexcept = nullptr;
    std::uint32_t Config::*u32 = nullptr;
    std::uint64_t Config::*u64 = nullptr;
    bool Config::*flag = nullptr;
};

constexpr Field float_field(std::string_view n, bool req, double Config::*m) { return {n, Kind::Float, req, m}; }
constexpr Field choice_field(std::string_view n, bool req, void (*choice)(Config&, std::string_view) noexcept) {
    return {n, Kind::Choice, req, nullptr, choice};
}
constexpr Field u32_field(std::string_view n, bool req, std::uint32_t Config::*m) {
    return {n, Kind::U32, req, nullptr, nullptr, m};
}
constexpr Field u64_field(std::string_view n, bool req, std::uint64_t Config::*m) {
    return {n, Kind::U64, req, nullptr, nullptr, nullptr, m};
}
constexpr Field bool_field(std::string_view n, bool req, bool Config::*m) {
    return {n, Kind::Bool, req, nullptr, nullptr, nullptr, nullptr, m};
}

// Declaration order: the order of the array form and of the search for
// missing required fields.
constexpr std::array<Field, 22> kFields = {
    float_field("rate", true, &Config::rate),
    choice_field("unit", true, choose<&Config::unit>),
    choice_field("rateMode", false, choose<&Config::rateMode>),
    float_field("delayMs", false, &Config::delayMs),
    choice_field("button", true, choose<&Config::button>),
    choice_field("clickType", true, choose<&Config::clickType>),
    choice_field("mode", true, choose<&Config::mode>),
    choice_field("inputType", true, choose<&Config::inputType>),
    u32_field("keyVk", true, &Config::keyVk),
    u32_field("hotkeyVk", true, &Config::hotkeyVk),
    bool_field("hotkeyCtrl", false, &Config::hotkeyCtrl),
    bool_field("hotkeyShift", false, &Config::hotkeyShift),
    bool_field("hotkeyAlt", false, &Config::hotkeyAlt),
    u64_field("clickLimit", true, &Config::clickLimit),
    float_field("timeLimit", true, &Config::timeLimit),
    float_field("dutyCycle", false, &Config::dutyCycle),
    float_field("variation", false, &Config::variation),
    float_field("cpsOffset", false, &Config::cpsOffset),
    bool_field("cpsOffsetEnabled", false, &Config::cpsOffsetEnabled),
    bool_field("keyUpper", false, &Config::keyUpper),
    bool_field("failsafeCorner", false, &Config::failsafeCorner),
    bool_field("failsafeEdge", false, &Config::failsafeEdge),
};
// The last required field has index 14, so an array of this length cannot lack one and
// decode_array needs no such check. Its refusal text spells the number out again.
constexpr std::size_t kMinArrayLength = 15;  // through timeLimit

// The object form's members beyond the array's, each optional.
constexpr std::array<Field, 5> kObjectFields = {
    bool_field("scatter", false, &Config::scatter),
    choice_field("scatterShape", false, choose<&Config::scatterShape>),
    float_field("scatterRadius", false, &Config::scatterRadius),
    float_field("scatterWidth", false, &Config::scatterWidth),
    float_field("scatterHeight", false, &Config::scatterHeight),
};

// A record holding the defaults for absent optional fields (they differ
// from the engine's initial record for delayMs and cpsOffset).
Config absent_defaults() {
    Config c;
    c.rateMode = RateMode::Rate;
    c.delayMs = 0;
    c.hotkeyCtrl = c.hotkeyShift = c.hotkeyAlt = false;
    c.dutyCycle = 0;
    c.variation = 0;
    c.cpsOffset = 0;
    c.cpsOffsetEnabled = true;
    c.keyUpper = false;
    c.failsafeCorner = c.failsafeEdge = false;
    return c;
}

std::string_view expected(Kind kind) {
    switch (kind) {
    case Kind::Float:
        return "a number";
    case Kind::Choice:
        return "a string";
    case Kind::U32:
        return "an unsigned 32-bit integer (0 to 4294967295, without fraction or exponent)";
    case Kind::U64:
        return "an unsigned 64-bit integer (0 to 18446744073709551615, without fraction or exponent)";
    case Kind::Bool:
        return "true or false";
    }
    return "a value";
}

// The parser holds a non-negative whole number as unsigned and a negative one as signed, so -0
// arrives as a signed 0 and is let through, while -1 is not. Numbers with a fraction or exponent,
// such as 1.0 or 1e2, and those too large for 64 bits are held as floats and give nothing.
std::optional<std::uint64_t> json_unsigned(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() == 0) return 0;  // -0
    return std::nullopt;
}

// Stores v into the field of c; false when v is not of the field's type.
bool assign(const Field& f, const Json& v, Config& c) {
    switch (f.kind) {
    case Kind::Float:
        if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
        c.*f.f64 = v.get<double>();
        return true;
    case Kind::Choice:
        if (!v.is_string()) return false;
        f.choice(c, v.get_ref<const std::string&>());
        return true;
    case Kind::U32: {
        auto u = json_unsigned(v);
        if (!u || *u > std::numeric_limits<std::uint32_t>::max()) return false;
        c.*f.u32 = static_cast<std::uint32_t>(*u);
        return true;
    }
    case Kind::U64: {
        auto u = json_unsigned(v);
        if (!u) return false;
        c.*f.u64 = *u;
        return true;
    }
    case Kind::Bool:
        if (!v.is_boolean()) return false;
        c.*f.flag = v.get<bool>();
        return true;
    }
    return false;
}

// The config of a refusal is the initial record, not the half-filled one the decoder was working
// on.
ConfigDecoding refuse(std::string text) {
    ConfigDecoding d;
    d.error = std::move(text);
    return d;
}

std::string wrong_value(const Field& f, const Json& v) {
    // A number written past the range of a 64-bit float (1e999) reads as
    // infinity; JSON has no way to write it back.
    if (f.kind == Kind::Float && v.is_number_float() && !std::isfinite(v.get<double>())) {
        return "field \"" + std::string(f.name) +
               "\" must be a finite number, got one beyond the range of a 64-bit float (about 1.8e308)";
    }
    return "field \"" + std::string(f.name) + "\" must be " + std::string(expected(f.kind)) + ", got " +
           describe_json(v);
}

// A list of {"x": ..., "y": ...} objects with whole numbers that fit 32 bits.
bool assign_points(const Json& v, std::vector<ClickPoint>& points) {
    if (!v.is_array()) return false;
    // Filled aside and moved over only at the end, so a bad point late in the list leaves the
    // caller's points as they were. An empty list is accepted.
    std::vector<ClickPoint> read;
    read.reserve(v.size());
    for (const Json& p : v) {
        // The lookups below are on a const object, where operator[] needs the key to exist. Other
        // members of a point are ignored.
        if (!p.is_object() || !p.contains("x") || !p.contains("y")) return false;
        const Json& x = p["x"];
        const Json& y = p["y"];
        if (!x.is_number_integer() || !y.is_number_integer()) return false;
        constexpr auto kLow = std::numeric_limits<std::int32_t>::min();
        constexpr auto kHigh = std::numeric_limits<std::int32_t>::max();
        // Above the signed range, nlohmann holds the number as unsigned.
        if (x.is_number_unsigned() && x.get<std::uint64_t>() > static_cast<std::uint64_t>(kHigh)) return false;
        if (y.is_number_unsigned() && y.get<std::uint64_t>() > static_cast<std::uint64_t>(kHigh)) return false;
        // The unsigned checks have to come first: 18446744073709551615 read as a signed 64-bit
        // number would turn into -1 and pass the range test below.
        const auto xi = x.get<std::int64_t>();
        const auto yi = y.get<std::int64_t>();
        if (xi < kLow || xi > kHigh || yi < kLow || yi > kHigh) return false;
        read.push_back({static_cast<std::int32_t>(xi), static_cast<std::int32_t>(yi)});
    }
    points = std::move(read);
    return true;
}

// The members of the object form alone that are not fields of kObjectFields.
constexpr std::string_view kClickAtName = "clickAt";
constexpr std::string_view kPointsName = "points";

// The members of the object form alone (the array form keeps its 15 to 22
// values). False with the refusal's text when the value is of the wrong kind.
bool assign_object_member(std::string_view key, const Json& value, Config& c, std::string& error) {
    if (key == kClickAtName) {
        if (value.is_string()) {
            c.clickAt = choice_named<ClickAt>(value.get_ref<const std::string&>());
            return true;
        }
        error = "field \"clickAt\" must be a string, got " + describe_json(value);
        return false;
    }
    if (key == kPointsName) {
        if (value.is_array() && value.size() > kMaxPoints) {
            error = "field \"points\" may hold at most " + std::to_string(kMaxPoints) + " points, got " +
                    std::to_string(value.size());
            return false;
        }
        if (assign_points(value, c.points)) return true;
        error = "field \"points\" must be a list of points such as {\"x\":100,\"y\":200} (whole numbers), got " +
                describe_json(value);
        return false;
    }
    return true;
}

ConfigDecoding decode_object(const Json& object) {
    Config c = absent_defaults();
    std::array<bool, kFields.size()> seen{};
    for (const auto& [key, value] : object.items()) {
        if (std::string error; !assign_object_member(key, value, c, error)) return refuse(std::move(error));
        for (const Field& field : kObjectFields) {
            if (field.name == key && !assign(field, value, c)) return refuse(wrong_value(field, value));
        }
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            if (kFields[i].name != key) continue;
            if (!assign(kFields[i], value, c)) return refuse(wrong_value(kFields[i], value));
            seen[i] = true;
            break;
        }
    }
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].required && !seen[i]) {
            return refuse("required field \"" + std::string(kFields[i].name) + "\" is missing");
        }
    }
    return {true, c, {}};
}

ConfigDecoding decode_array(const Json& array) {
    if (array.size() < kMinArrayLength || array.size() > kFields.size()) {
        return refuse("a configuration array must hold 15 to 22 values, got " + std::to_string(array.size()));
    }
    Config c = absent_defaults();
    // The length check keeps i inside the table. With 15 values the last seven fields, from
    // dutyCycle on, keep their absent defaults.
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!assign(kFields[i], array[i], c)) return refuse(wrong_value(kFields[i], array[i]));
    }
    return {true, c, {}};
}

}  // namespace

std::string describe_json(const Json& value) {
    // The compact form written out level by level with a stack of our own,
    // stopping once it is longer than the cut: nlohmann's dump recurses once
    // per level of nesting.
    constexpr std::size_t kMax = 40;
    const auto scalar = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
    struct Open {
        Json::const_iterator next;
        Json::const_iterator end;
        bool object;
        bool first = true;
    };
    std::vector<Open> open;
    std::string text;
    const auto write = [&](const Json& v) {
        if (v.is_array() || v.is_object()) {
            text += v.is_object() ? '{' : '[';
            open.push_back({v.cbegin(), v.cend(), v.is_object()});
        } else {
            text += scalar(v);
        }
    };
    write(value);
    // Each turn closes the innermost level or writes one member of it. The loop ends with every
    // level closed or with more than 40 bytes written, so a text of 40 bytes or less is complete.
    while (!open.empty() && text.size() <= kMax) {
        Open& level = open.back();
        if (level.next == level.end) {
            text += level.object ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (!level.first) text += ',';
        level.first = false;
        const Json& member = *level.next;
        // The key is written as a JSON string, quoted and escaped, and has to be read before the
        // iterator moves on.
        if (level.object) text += scalar(Json(level.next.key())) + ':';
        ++level.next;
        write(member);  // may grow `open`, so `level` is not used after it
    }
    if (text.size() > kMax) {
        // The byte at the cut is the first one dropped. If a two-byte character fills bytes 39 and
        // 40, the cut moves back to 39 and the whole character goes; with the dots the result is
        // at most 43 bytes.
        std::size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 boundary
        text = text.substr(0, cut) + "...";
    }
    return text;
}

template <typename E>
E choice_named(std::string_view name) noexcept {
    const auto& names = names_of(E{});
    for (const Named<E>& n : names) {
        if (n.name == name) return n.value;
    }
    return names[0].value;
}
template RateUnit choice_named<RateUnit>(std::string_view) noexcept;
template RateMode choice_named<RateMode>(std::string_view) noexcept;
template ClickButton choice_named<ClickButton>(std::string_view) noexcept;
template ClickType choice_named<ClickType>(std::string_view) noexcept;
template HotkeyMode choice_named<HotkeyMode>(std::string_view) noexcept;
template InputType choice_named<InputType>(std::string_view) noexcept;
template ClickAt choice_named<ClickAt>(std::string_view) noexcept;

std::vector<std::string_view> config_field_names() {
    std::vector<std::string_view> names;
    names.reserve(kFields.size() + kObjectFields.size() + 2);
    for (const Field& field : kFields) names.push_back(field.name);
    for (const Field& field : kObjectFields) names.push_back(field.name);
    names.insert(names.end(), {kClickAtName, kPointsName});
    return names;
}

ConfigDecoding decode_config(const Json& value) noexcept {
    try {
        if (value.is_object()) return decode_object(value);
        if (value.is_array()) return decode_array(value);
        return refuse("expected a configuration object, got " + describe_json(value));
    } catch (...) {  // allocation failure; nothing else throws here
        return refuse("the configuration could not be decoded");
    }
}

}  // namespace strikeloom
