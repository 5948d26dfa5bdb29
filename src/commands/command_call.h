// One command call as the page and the console send it: an object
// {"cmd": NAME, "args": {...}}. Each transport hands the message in as JSON
// (the console parses its line, the window reads the page's value); the
// rules of the envelope are kept here, and each transport words its own
// refusals.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace strikeloom {

inline constexpr const char* kCallName = "cmd";
inline constexpr const char* kCallArguments = "args";

struct CommandCall {
    std::string name;
    // The argument object; an empty object when the message has none. Left
    // discarded (nlohmann's "no value") by a transport whose argument text
    // was not valid JSON, which the command layer refuses as such.
    nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
};

enum class CallFault {
    NotAnObject,  // the message is not a JSON object
    NoName,       // it has no "cmd"
    NameNotText,  // its "cmd" is not a string
};

struct CallDecoding {
    std::optional<CommandCall> call;
    CallFault fault = CallFault::NotAnObject;  // when there is no call
};

// Members other than "cmd" and "args" are ignored. Never throws.
CallDecoding decode_call(const nlohmann::ordered_json& message) noexcept;

}  // namespace strikeloom
