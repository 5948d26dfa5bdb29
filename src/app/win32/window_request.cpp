/*
 * Checks a JSON message from the page and turns it into a typed WindowRequest. The operation's
 * name is looked up in one table, then the fields that operation needs are read, and the first
 * problem found becomes the error text. A result holds either a request or an error.
 */
#include "app/win32/window_request.h"

#include <cmath>

namespace strikeloom::app {
namespace {

using Json = nlohmann::ordered_json;

struct OpName {
    std::string_view name;
    WindowOp op;
};
// Keep these in the order of WindowOp, since window_operation_names() returns the table's order.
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

// A short description of a value for a refusal: its JSON form, cut short.
std::string describe(const Json* value) {
    if (value == nullptr) return "undefined";
    // Invalid UTF-8 is replaced, because the default handler would throw. Text of 61 bytes is cut
    // to 57 plus "...", which makes 60.
    std::string text = value->dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

const Json* member(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Leaves out unchanged on failure and puts the reason in error.
bool read_side(const Json& object, const char* name, int& out, std::string& error) {
    const Json* v = member(object, name);
    if (v == nullptr || !v->is_number()) {
        error = std::string("\"") + name + "\" must be a number of pixels, got " + describe(v);
        return false;
    }
    // Rounded before the range check, so 0.5 becomes 1 and passes, while 32767.5 becomes 32768 and
    // is refused.
    const double d = std::round(v->get<double>());
    // NaN would pass both comparisons, so it needs the finite test.
    if (!std::isfinite(d) || d < 1 || d > kLargestWindowSide) {
        error = std::string("\"") + name + "\" must be between 1 and " + std::to_string(kLargestWindowSide) + ", got " +
                describe(v);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

}  // namespace

ReadWindowRequest read_window_request(const nlohmann::ordered_json& message) {
    if (!message.is_object()) {
        return {std::nullopt, "a window operation is an object {op, ...}, got " + describe(&message)};
    }
    const Json* op = member(message, "op");
    if (op == nullptr || !op->is_string()) {
        return {std::nullopt, "\"op\" must name a window operation, got " + describe(op)};
    }
    const std::string name = op->get<std::string>();
    WindowRequest request;
    bool known = false;
    for (const OpName& o : kOps) {
        if (o.name == name) {
            request.op = o.op;
            known = true;
        }
    }
    if (!known) return {std::nullopt, "unknown window operation " + describe(op)};
    std::string error;
    switch (request.op) {
    case WindowOp::SetSize:
    case WindowOp::SetMinSize:
        // Width is read first, so when both sides are bad only width is reported, as in: setSize:
        // "width" must be between 1 and 32767, got 0.
        if (!read_side(message, "width", request.width, error) ||
            !read_side(message, "height", request.height, error)) {
            return {std::nullopt, name + ": " + error};
        }
        break;
    case WindowOp::SetAlwaysOnTop: {
        const Json* v = member(message, "value");
        if (v == nullptr || !v->is_boolean()) {
            return {std::nullopt, name + ": \"value\" must be true or false, got " + describe(v)};
        }
        request.value = v->get<bool>();
        break;
    }
    // The remaining operations take no fields, and extra members are ignored.
    default:
        break;
    }
    return {request, {}};
}

std::vector<std::string_view> window_operation_names() {
    std::vector<std::string_view> names;
    for (const OpName& o : kOps) names.push_back(o.name);
    return names;
}

}  // namespace strikeloom::app
