// The program's command line, read before any display is opened: --version
// and --help answer and end the program; without options it opens its window.
#pragma once

#include <cstdio>
#include <optional>

namespace strikeloom::app {

// The exit status when the command line has been answered (--help,
// --version, or an unknown option, reported on `err`); nothing when the
// program goes on to open its window.
std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace strikeloom::app
