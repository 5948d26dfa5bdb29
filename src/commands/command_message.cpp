#include "commands/command_message.h"

#include <utility>

#include "commands/commands.h"
#include "commands/json_input.h"
#include "config/config_json.h"

namespace strikeloom {
namespace {

using Json = nlohmann::ordered_json;

MessageDecoding refuse(std::string text, bool unreadable = false) {
    return {std::nullopt, std::move(text), unreadable};
}

MessageDecoding from_console(std::string_view text) {
    // JSON text never holds one (a string writes it \u0000), and a line that
    // does would otherwise be read up to it.
    if (text.find('\0') != std::string_view::npos) {
        return refuse("the line holds a NUL byte, which JSON text cannot", true);
    }
    ReadJson read = read_json(text);
    switch (read.outcome) {
    case JsonReading::Read:
        break;
    case JsonReading::NotJson:
        return refuse("the line is not valid JSON", true);
    case JsonReading::TooDeep:
        return refuse("the line is " + too_deep_text());
    case JsonReading::NumberOutOfRange:
        return refuse("the line holds " + out_of_range_text(), true);
    }
    CallDecoding decoded = decode_call(read.value);
    if (decoded.call) return {std::move(decoded.call), {}};
    switch (decoded.fault) {
    case CallFault::NotAnObject:
        return refuse("expected an object {\"cmd\": NAME, \"args\": {...}}, got " + describe_json(read.value));
    case CallFault::NoName:
        return refuse("the line has no \"cmd\"");
    case CallFault::NameNotText:
        break;
    }
    return refuse("\"cmd\" must be a string, got " + describe_json(read.value[kCallName]));
}

// The page's values are described as it wrote them: the text of the whole
// message, or of its "cmd", as it stands.
MessageDecoding from_page(std::string_view text) {
    ReadJson read = read_json(text);
    if (read.outcome == JsonReading::NotJson || read.outcome == JsonReading::NumberOutOfRange) {
        return refuse(read.outcome == JsonReading::NotJson ? "the message cannot be read as JSON"
                                                           : "the message holds " + out_of_range_text(),
                      true);
    }
    // Valid JSON from here on, read or too deep to be.
    if (!is_json_object_text(text)) return refuse(not_a_command_refusal(describe_page_value(text)));
    const std::optional<std::string_view> cmd = json_member_text(text, kCallName);
    if (!cmd) return refuse(no_command_name_refusal("undefined"));
    const ReadJson name = read_json(*cmd);
    if (name.outcome != JsonReading::Read || !name.value.is_string()) {
        return refuse(no_command_name_refusal(describe_page_value(*cmd)));
    }
    CommandCall call;
    call.name = name.value.get<std::string>();
    if (read.outcome == JsonReading::TooDeep) {
        // An unknown name's arguments are never looked at: the command layer
        // refuses the name.
        if (is_command_name(call.name)) return refuse(call.name + ": the message is " + too_deep_text());
        return {std::move(call), {}};
    }
    CallDecoding decoded = decode_call(read.value);
    if (!decoded.call) return refuse(no_command_name_refusal(describe_page_value(*cmd)));  // not reached
    return {std::move(decoded.call), {}};
}

}  // namespace

MessageDecoding read_command_message(std::string_view text, Sender sender) noexcept {
    try {
        return sender == Sender::Console ? from_console(text) : from_page(text);
    } catch (...) {  // memory ran out
        return refuse("the command could not be read", true);
    }
}

std::string not_a_command_refusal(std::string_view description) {
    return "a command is an object {cmd, args}, got " + std::string(description);
}

std::string no_command_name_refusal(std::string_view description) {
    return "\"cmd\" must be the command's name, got " + std::string(description);
}

std::string unreadable_arguments_refusal(std::string_view name) {
    return std::string(name) + ": the arguments cannot be read as JSON";
}

std::string describe_page_value(std::string_view json_text) {
    std::string text(json_text);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

}  // namespace strikeloom
