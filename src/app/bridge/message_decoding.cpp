#include "app/bridge/message_decoding.h"

#include <utility>

#include "app/shell/glib_ptr.h"
#include "commands/command_message.h"
#include "commands/commands.h"

namespace strikeloom::app {
namespace {

using ValuePtr = GObjectPtr<JSCValue>;

bool is_plain_object(JSCValue* value) {
    return value && jsc_value_is_object(value) && !jsc_value_is_array(value) && !jsc_value_is_function(value);
}

bool absent(JSCValue* value) { return !value || jsc_value_is_undefined(value); }

// The value's JSON text, or nothing when it has none.
std::optional<std::string> json_of(JSCValue* value) {
    if (absent(value)) return std::nullopt;
    const GCharPtr json(jsc_value_to_json(value, 0));
    if (!json) return std::nullopt;
    return std::string(json.get());
}

// A value in a refusal, as the shared rules describe one, or what it is
// when it has no JSON text.
std::string describe(JSCValue* value) {
    if (absent(value)) return "undefined";
    if (jsc_value_is_function(value)) return "a function";
    const std::optional<std::string> json = json_of(value);
    return json ? describe_page_value(*json) : "a value that JSON cannot hold";
}

// A string's text with its length: a name with a NUL inside is not read as
// the name before the NUL.
std::string text_of(JSCValue* value) {
    const GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return data ? std::string(data, size) : std::string();
}

// A command posted without a JSON text that can be read: its name, when it
// has one, is read from the value itself.
Decoded<CommandCall> command_without_json(JSCValue* value) {
    if (!is_plain_object(value)) return {std::nullopt, not_a_command_refusal(describe(value))};
    const ValuePtr cmd = adopt(jsc_value_object_get_property(value, kCallName));
    if (!jsc_value_is_string(cmd.get())) return {std::nullopt, no_command_name_refusal(describe(cmd.get()))};
    CommandCall call;
    call.name = text_of(cmd.get());
    // An unknown name is left for the command layer to refuse as such.
    if (is_command_name(call.name)) return {std::nullopt, unreadable_arguments_refusal(call.name)};
    return {std::move(call), {}};
}

}  // namespace

Decoded<CommandCall> decode_command_message(JSCValue* value) {
    const std::optional<std::string> json = json_of(value);
    if (json) {
        MessageDecoding decoded = read_command_message(*json, Sender::Page);
        if (!decoded.unreadable) return {std::move(decoded.call), std::move(decoded.refusal)};
    }
    return command_without_json(value);
}

Decoded<WindowRequest> decode_window_message(JSCValue* value) {
    const std::optional<std::string> json = json_of(value);
    if (json) {
        WindowDecoding decoded = read_window_message(*json);
        if (!decoded.unreadable) return {decoded.request, std::move(decoded.refusal)};
    }
    if (!is_plain_object(value)) return {std::nullopt, not_a_window_operation_refusal(describe(value))};
    return {std::nullopt, "the window operation cannot be read as JSON"};
}

}  // namespace strikeloom::app
