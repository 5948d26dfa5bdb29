// The headless console: drives the engine with one JSON command per line,
// {"cmd": NAME, "args": {...}}, and answers each non-blank line with one
// line: the status JSON text, or "error: " and the reason.
//
// A line is at most kMaxLineBytes long (without its newline). A longer one
// is answered with an error and read to its end without being kept, so a
// line without end never takes more memory than that.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace strikeloom {

class Engine;

// 16 MiB: far beyond any command (a configuration with the most points a
// run takes is under 300 KiB).
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} * 1024 * 1024;

// The answer line (without newline) for one input line; empty for a blank line.
std::string console_answer(const std::shared_ptr<Engine>& engine, std::string_view line);

enum class LineRead {
    Line,     // `line` holds it
    TooLong,  // longer than the limit: read to its end, and not kept
    End,      // the input has ended
};

// Reads one line of `in` into `line`, without its newline, keeping at most
// `max` bytes of it. A last line without a newline counts as a line.
LineRead read_line(std::istream& in, std::string& line, std::size_t max = kMaxLineBytes);

// Answers every line of `in` on `out`, flushing after each, until the input
// ends or `out` fails; then stops the engine and waits for the run to release
// what it holds.
void run_console(const std::shared_ptr<Engine>& engine, std::istream& in, std::ostream& out);

}  // namespace strikeloom
