// The headless console: drives the engine with one JSON command per line,
// {"cmd": NAME, "args": {...}}, and answers each non-blank line with one
// line: the status JSON text, or "error: " and the reason.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace strikeloom {

class Engine;

// The answer line (without newline) for one input line; empty for a blank line.
std::string console_answer(const std::shared_ptr<Engine>& engine, std::string_view line);

// Answers every line of `in` on `out`, flushing after each, until the input
// ends or `out` fails; then stops the engine and waits for the run to release
// what it holds.
void run_console(const std::shared_ptr<Engine>& engine, std::istream& in, std::ostream& out);

}  // namespace strikeloom
