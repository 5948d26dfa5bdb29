// The commands between the page and the engine, free of any transport: a
// command's name and its argument object in, the status record as JSON text
// (get_platform: the platform report) or the reason of a failure out.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_call.h"

namespace strikeloom {

class Engine;

struct CommandResult {
    bool ok = false;
    // ok: the status record's JSON text; otherwise the failure text.
    std::string text;
};

// Runs set_config, start, stop, toggle, get_status, set_capturing or
// get_platform.
// Members of the arguments that a command does not take are ignored. A
// failure leaves the engine untouched. Never throws.
CommandResult run_command(const std::shared_ptr<Engine>& engine, const CommandCall& call) noexcept;

// The same with the arguments as JSON text (empty text counts as {}).
// Arguments nested more than kMaxJsonDepth levels deep are refused.
CommandResult run_command(const std::shared_ptr<Engine>& engine, std::string_view name,
                          std::string_view arguments) noexcept;

// Whether `name` is exactly one of the commands' names.
bool is_command_name(std::string_view name) noexcept;

// Every command's name, in the order of the list above.
std::vector<std::string_view> command_names();

}  // namespace strikeloom
