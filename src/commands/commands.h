// The six commands between the page and the engine, free of any transport:
// a command name and its argument object as JSON text in, the status record
// as JSON text (or the reason of a failure) out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace strikeloom {

class Engine;

struct CommandResult {
    bool ok = false;
    // ok: the status record's JSON text; otherwise the failure text.
    std::string text;
};

// Runs set_config, start, stop, toggle, get_status or set_capturing.
// `arguments` is a JSON object (empty text counts as {}); members a command
// does not take are ignored. A failure leaves the engine untouched. Never
// throws.
CommandResult run_command(const std::shared_ptr<Engine>& engine, std::string_view name,
                          std::string_view arguments) noexcept;

}  // namespace strikeloom
