#include "app/protocol/window_request.h"

#include <cmath>

#include "commands/command_message.h"
#include "commands/json_input.h"

namespace strikeloom::app {
namespace {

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

WindowDecoding refuse(std::string text, bool unreadable = false) { return {std::nullopt, std::move(text), unreadable}; }

// A member's value as JSON (nothing when absent or not read), and as the
// page wrote it for a refusal.
struct Member {
    std::optional<nlohmann::ordered_json> value;
    std::string description = "undefined";
};

Member member(std::string_view text, std::string_view name) {
    const std::optional<std::string_view> raw = json_member_text(text, name);
    if (!raw) return {};
    ReadJson read = read_json(*raw);
    Member m;
    if (read.outcome == JsonReading::Read) m.value = std::move(read.value);
    m.description = describe_page_value(*raw);
    return m;
}

// A window side: a number that rounds to 1 ... kMaxWindowSide. A number
// the page's JSON cannot write (NaN, Infinity) arrives as null.
bool read_side(std::string_view text, const char* name, int& out, std::string& error) {
    const Member m = member(text, name);
    const bool number = m.value && m.value->is_number();
    if (!number && !(m.value && m.value->is_null())) {
        error = std::string("\"") + name + "\" must be a number of pixels, got " + m.description;
        return false;
    }
    const double d = number ? std::round(m.value->get<double>()) : 0;
    if (!number || !std::isfinite(d) || d < 1 || d > kMaxWindowSide) {
        error = std::string("\"") + name + "\" must be between 1 and " + std::to_string(kMaxWindowSide) + ", got " +
                m.description;
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

WindowDecoding read(std::string_view text) {
    const ReadJson whole = read_json(text);
    if (whole.outcome == JsonReading::NotJson || whole.outcome == JsonReading::NumberOutOfRange) {
        return refuse("the window operation cannot be read as JSON", true);
    }
    // Valid JSON from here on, read or nested too deeply to be: only the
    // members an operation takes are read, each on its own.
    if (!is_json_object_text(text)) return refuse(not_a_window_operation_refusal(describe_page_value(text)));
    const Member op = member(text, "op");
    if (!op.value || !op.value->is_string()) {
        return refuse("\"op\" must name a window operation, got " + op.description);
    }
    const std::string& name = op.value->get_ref<const std::string&>();
    WindowRequest request;
    bool known = false;
    for (const OpName& o : kOps) {
        if (o.name == name) {
            request.op = o.op;
            known = true;
        }
    }
    if (!known) return refuse("unknown window operation " + op.description);

    std::string error;
    switch (request.op) {
    case WindowOp::SetSize:
    case WindowOp::SetMinSize:
        if (!read_side(text, "width", request.width, error) || !read_side(text, "height", request.height, error)) {
            return refuse(name + ": " + error);
        }
        break;
    case WindowOp::SetAlwaysOnTop: {
        const Member v = member(text, "value");
        if (!v.value || !v.value->is_boolean()) {
            return refuse(name + ": \"value\" must be true or false, got " + v.description);
        }
        request.value = v.value->get<bool>();
        break;
    }
    default:
        break;
    }
    return {request, {}};
}

}  // namespace

WindowDecoding read_window_message(std::string_view text) noexcept {
    try {
        return read(text);
    } catch (...) {  // memory ran out
        return refuse("the window operation could not be read", true);
    }
}

std::string not_a_window_operation_refusal(std::string_view description) {
    return "a window operation is an object {op, ...}, got " + std::string(description);
}

std::vector<std::string_view> window_op_names() {
    std::vector<std::string_view> names;
    for (const OpName& o : kOps) names.push_back(o.name);
    return names;
}

}  // namespace strikeloom::app
