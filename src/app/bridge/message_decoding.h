// What the page posts on its two channels, read from the script values the
// web view hands over. Decoding is separate from carrying out, so that every
// malformed message is refused before anything happens.
#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>

#include "app/shell/window_geometry.h"
#include "commands/command_call.h"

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

// A decoded message, or the reason it was refused.
template <typename T>
struct Decoded {
    std::optional<T> message;
    std::string error;
};

// {cmd: NAME, args: {...}}, read by the command layer's rules: the name and
// the arguments in their JSON form (an empty object when absent). Names are
// read whole, NULs included. A known command's arguments without a JSON form
// or nested more than kMaxJsonDepth levels deep are refused here; otherwise
// whether the name and arguments are acceptable is the command layer's
// judgement. Window operations are named exactly, NULs included.
Decoded<CommandCall> decode_command_message(JSCValue* value);
Decoded<WindowRequest> decode_window_message(JSCValue* value);

}  // namespace strikeloom::app
