/*
 * Checks the envelope in a fixed order (an object, a name, a name that is text) and returns the
 * first fault met.
 */
#include "commands/command_call.h"

namespace strikeloom {

CallDecoding decode_call(const nlohmann::ordered_json& message) noexcept {
    try {
        if (!message.is_object()) return {std::nullopt, CallFault::NotAnObject};
        const auto name = message.find(kCallName);
        if (name == message.end()) return {std::nullopt, CallFault::NoName};
        if (!name->is_string()) return {std::nullopt, CallFault::NameNotText};
        CommandCall call;
        call.name = name->get<std::string>();
        // The type is not checked here: {"cmd":"start"} keeps the default empty object, while
        // "args": null is copied as null.
        if (const auto args = message.find(kCallArguments); args != message.end()) call.arguments = *args;
        return {std::move(call), {}};
    } catch (...) {  // allocation failure
        return {std::nullopt, CallFault::NotAnObject};
    }
}

}  // namespace strikeloom
