// The page's window operations, {op, ...}, read from their JSON text: the
// same rules for every window program (the GTK window writes the posted
// value out as JSON once; a web view that hands messages over as JSON text
// gives it as it is). The operation is named exactly, NULs included; the
// sides round to 1 ... kMaxWindowSide logical pixels; keep-above takes true
// or false. Refusals describe the page's values as it wrote them. Members an
// operation does not take are never looked at. Nothing here includes an OS
// header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/protocol/window_side.h"

namespace strikeloom::app {

enum class WindowOp {
    SetSize,
    Center,
    SetMinSize,
    SetAlwaysOnTop,
    Minimize,
    Close,
    StartDragging,
    ToggleMaximize,
    PickPoint,
    RestoredSize,
};

struct WindowRequest {
    WindowOp op = WindowOp::Center;
    int width = 0;  // SetSize, SetMinSize: logical pixels
    int height = 0;
    bool value = false;  // SetAlwaysOnTop
};

struct WindowDecoding {
    std::optional<WindowRequest> request;
    std::string refusal;  // without a request
    // The text is not JSON that can be read: the GTK window then tells what
    // it can from the value it was posted.
    bool unreadable = false;
};

// Never throws.
WindowDecoding read_window_message(std::string_view text) noexcept;

// The refusal of a posted value that is no object, `description` as
// refusals describe values.
std::string not_a_window_operation_refusal(std::string_view description);

// The name of every window operation, in the order of WindowOp.
std::vector<std::string_view> window_op_names();

}  // namespace strikeloom::app
