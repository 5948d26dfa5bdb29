#include "app/bridge/message_decoding.h"

#include <cmath>
#include <string_view>

#include "app/shell/glib_ptr.h"
#include "commands/commands.h"
#include "commands/json_input.h"

namespace strikeloom::app {
namespace {

using ValuePtr = GObjectPtr<JSCValue>;

bool is_plain_object(JSCValue* value) {
    return value && jsc_value_is_object(value) && !jsc_value_is_array(value) && !jsc_value_is_function(value);
}

ValuePtr member(JSCValue* object, const char* name) { return adopt(jsc_value_object_get_property(object, name)); }

bool absent(JSCValue* value) { return !value || jsc_value_is_undefined(value); }

// A string's text with its length: a name with a NUL inside is not read as
// the name before the NUL.
std::string text_of(JSCValue* value) {
    const GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    if (!bytes) return {};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return data ? std::string(data, size) : std::string();
}

// A short description of a value for a refusal: its JSON form, cut short.
std::string describe(JSCValue* value) {
    if (absent(value)) return "undefined";
    if (jsc_value_is_function(value)) return "a function";
    GCharPtr json(jsc_value_to_json(value, 0));
    std::string text = json ? json.get() : "a value that JSON cannot hold";
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// A window side: a number that rounds to 1 ... kMaxWindowSide.
bool read_side(JSCValue* object, const char* name, int& out, std::string& error) {
    const ValuePtr v = member(object, name);
    if (!jsc_value_is_number(v.get())) {
        error = std::string("\"") + name + "\" must be a number of pixels, got " + describe(v.get());
        return false;
    }
    const double d = std::round(jsc_value_to_double(v.get()));
    if (!std::isfinite(d) || d < 1 || d > kMaxWindowSide) {
        error = std::string("\"") + name + "\" must be between 1 and " + std::to_string(kMaxWindowSide) + ", got " +
                describe(v.get());
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

struct OpName {
    std::string_view name;
    WindowOp op;
};
constexpr OpName kOps[] = {
    {"setSize", WindowOp::SetSize},
    {"center", WindowOp::Center},
    {"setMinSize", WindowOp::SetMinSize},
    {"setAlwaysOnTop", WindowOp::SetAlwaysOnTop},
    {"minimize", WindowOp::Minimize},
    {"close", WindowOp::Close},
    {"startDragging", WindowOp::StartDragging},
    {"toggleMaximize", WindowOp::ToggleMaximize},
    {"pickPoint", WindowOp::PickPoint},
    {"restoredSize", WindowOp::RestoredSize},
};

}  // namespace

Decoded<CommandCall> decode_command_message(JSCValue* value) {
    // The message in JSON form for the command layer's envelope: a plain
    // object's name and arguments; any other value stays null (not an
    // object). A member without a JSON form (undefined) counts as absent.
    using Json = nlohmann::ordered_json;
    const bool object = is_plain_object(value);
    const ValuePtr cmd = object ? member(value, kCallName) : nullptr;
    Json message;
    bool arguments_unreadable = false;
    bool arguments_too_deep = false;
    if (object) {
        message = Json::object();
        if (jsc_value_is_string(cmd.get())) {
            message[kCallName] = text_of(cmd.get());
        } else if (!absent(cmd.get())) {
            message[kCallName] = nullptr;  // not a name, whatever it is
        }
        const ValuePtr args = member(value, kCallArguments);
        if (!absent(args.get())) {
            GCharPtr json(jsc_value_to_json(args.get(), 0));
            if (json) {
                ReadJson read = read_json(json.get());
                arguments_too_deep = read.outcome == JsonReading::TooDeep;
                message[kCallArguments] = std::move(read.value);
            } else {
                arguments_unreadable = true;
            }
        }
    }
    CallDecoding decoded = decode_call(message);
    if (!decoded.call) {
        if (decoded.fault == CallFault::NotAnObject) {
            return {std::nullopt, "a command is an object {cmd, args}, got " + describe(value)};
        }
        return {std::nullopt, "\"cmd\" must be the command's name, got " + describe(cmd.get())};
    }
    // An unknown name is left for the command layer to refuse as such (and a
    // name that is not a command's is never written into a refusal here).
    if (is_command_name(decoded.call->name)) {
        if (arguments_unreadable) return {std::nullopt, decoded.call->name + ": the arguments cannot be read as JSON"};
        if (arguments_too_deep) return {std::nullopt, decoded.call->name + ": the arguments are " + too_deep_text()};
    }
    return {std::move(*decoded.call), {}};
}

Decoded<WindowRequest> decode_window_message(JSCValue* value) {
    if (!is_plain_object(value)) {
        return {std::nullopt, "a window operation is an object {op, ...}, got " + describe(value)};
    }
    const ValuePtr op_value = member(value, "op");
    if (!jsc_value_is_string(op_value.get())) {
        return {std::nullopt, "\"op\" must name a window operation, got " + describe(op_value.get())};
    }
    const std::string name = text_of(op_value.get());
    WindowRequest request;
    bool known = false;
    for (const OpName& o : kOps) {
        if (o.name == name) {
            request.op = o.op;
            known = true;
        }
    }
    if (!known) return {std::nullopt, "unknown window operation " + describe(op_value.get())};

    std::string error;
    switch (request.op) {
    case WindowOp::SetSize:
    case WindowOp::SetMinSize:
        if (!read_side(value, "width", request.width, error) || !read_side(value, "height", request.height, error)) {
            return {std::nullopt, name + ": " + error};
        }
        break;
    case WindowOp::SetAlwaysOnTop: {
        const ValuePtr v = member(value, "value");
        if (!jsc_value_is_boolean(v.get())) {
            return {std::nullopt, name + ": \"value\" must be true or false, got " + describe(v.get())};
        }
        request.value = jsc_value_to_boolean(v.get());
        break;
    }
    default:
        break;
    }
    return {request, {}};
}

}  // namespace strikeloom::app
