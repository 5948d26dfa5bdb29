// The page's window operations ({op, ...}) read from their JSON form, by the
// rules the WebKit window reads them with (app/bridge/message_decoding.h):
// the operation named exactly, sides that round to 1 ... 32767 pixels, a
// boolean for keep-above. Nothing here includes an OS header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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

inline constexpr int kLargestWindowSide = 32767;

struct WindowRequest {
    WindowOp op = WindowOp::Center;
    int width = 0;  // SetSize, SetMinSize: logical pixels
    int height = 0;
    bool value = false;  // SetAlwaysOnTop
};

struct ReadWindowRequest {
    std::optional<WindowRequest> request;
    std::string error;  // without a request
};

ReadWindowRequest read_window_request(const nlohmann::ordered_json& message);

// The name of every window operation, in the order of WindowOp.
std::vector<std::string_view> window_operation_names();

}  // namespace strikeloom::app
