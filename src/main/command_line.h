// The program's command line, read before any display is opened: --version
// and --help answer and end the program; --toggle, --start and --stop go to
// the program already running in this session; without options it opens its
// window.
#pragma once

#include <cstdio>
#include <optional>

namespace strikeloom::app {

struct CommandLine {
    // Answered (--help, --version, or an unknown option, reported on `err`):
    // the program ends with this status.
    std::optional<int> exit;
    // "toggle", "start" or "stop": an action for the running program.
    const char* action = nullptr;
};

// Neither member set: the program goes on to open its window.
CommandLine read_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace strikeloom::app
