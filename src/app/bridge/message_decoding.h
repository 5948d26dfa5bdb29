// What the page posts on its two channels, read from the script values the
// web view hands over: each value is written out as JSON text once and read
// by the rules every window shares (commands/command_message.h,
// app/protocol/window_request.h). Decoding is separate from carrying out, so
// that every malformed message is refused before anything happens.
#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>

#include "app/protocol/window_request.h"
#include "commands/command_call.h"

namespace strikeloom::app {

// A decoded message, or the reason it was refused.
template <typename T>
struct Decoded {
    std::optional<T> message;
    std::string error;
};

// {cmd: NAME, args: {...}} and {op, ...}. A value JavaScriptCore cannot
// write out as JSON (undefined or a function posted alone, a cycle, a
// BigInt, nesting past its own limit) is told by what can still be read of
// it: a known command's arguments then cannot be read.
Decoded<CommandCall> decode_command_message(JSCValue* value);
Decoded<WindowRequest> decode_window_message(JSCValue* value);

}  // namespace strikeloom::app
