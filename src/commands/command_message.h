// One command message as JSON text, {"cmd": NAME, "args": {...}}, read the
// same way for every sender: a console line, the GTK window's page (the
// posted value written out as JSON once), a window whose web view hands the
// message over as JSON text. The nesting limit (kMaxJsonDepth) counts over
// the whole message, so the arguments may nest one level less. Each sender
// keeps the wording of its own refusals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/command_call.h"

namespace strikeloom {

enum class Sender {
    // A console line: refusals speak of "the line" (the console prefixes
    // them with "error: ").
    Console,
    // A window's page: refusals speak of the message and its members as the
    // page wrote them. A known command's message nested too deeply is
    // refused here; an unknown name is left for the command layer to refuse
    // (a name that is not a command's is never written into a refusal here).
    Page,
};

struct MessageDecoding {
    std::optional<CommandCall> call;
    std::string refusal;  // without a call
    // The text is not JSON that can be read (text holding a NUL byte or a
    // lone surrogate, or a number beyond a 64-bit float): the GTK window then
    // tells what it can from the value it was posted.
    bool unreadable = false;
};

// Never throws.
MessageDecoding read_command_message(std::string_view text, Sender sender) noexcept;

// The page's refusals that a window words from what it was posted when the
// message has no JSON text: a value that is not an object (`description`
// as refusals describe values), a "cmd" that is not a name, a known
// command whose arguments cannot be written out.
std::string not_a_command_refusal(std::string_view description);
std::string no_command_name_refusal(std::string_view description);
std::string unreadable_arguments_refusal(std::string_view name);

// A value in a refusal to the page: its JSON text, cut short after 57 bytes
// when longer than 60.
std::string describe_page_value(std::string_view json_text);

}  // namespace strikeloom
