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
    // --inspector: WebKit's inspector server, when the environment asks for
    // one, is kept (otherwise its variables are dropped before WebKit starts).
    bool inspector = false;
};

// --inspector is WebKit's, which the Windows window does not have.
#ifdef _WIN32
inline constexpr bool kOffersInspector = false;
#else
inline constexpr bool kOffersInspector = true;
#endif

// The environment variables with which WebKit serves the page's inspector
// (and with it the page's bridge) on a TCP port that every local user can
// reach.
inline constexpr const char* kInspectorVariables[] = {"WEBKIT_INSPECTOR_HTTP_SERVER", "WEBKIT_INSPECTOR_SERVER"};

// Drops them from the environment unless `keep`; with `keep`, warns on `err`
// for each one that is set. Called before anything else starts.
void settle_inspector_environment(bool keep, std::FILE* err);

// Neither member set: the program goes on to open its window.
CommandLine read_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace strikeloom::app
