/*
 * Turns the program's arguments into a CommandLine for main: a set exit ends the program, an
 * action goes to the running instance, and a result with neither lets the window open. Requested
 * answers go to `out` with status 0; an unknown option is reported on `err`, followed by the
 * usage, with status 2.
 */
#include "main/command_line.h"

#include <string_view>

#include "app/app_identity.h"
#include "app/shell/remote_action.h"

namespace strikeloom::app {
namespace {

void usage(std::FILE* to) {
    std::fprintf(to, "usage: strikeloom [--help | --version | --toggle | --start | --stop%s]\n",
                 kOffersInspector ? " | --inspector" : "");
    std::fprintf(to,
                 "Opens Strikeloom's window: set the cadence there, then press the hotkey\n"
                 "(F6 unless you record another) anywhere to start and stop clicking.\n"
                 "A second start brings the running window to the front.\n"
                 "\n"
                 "  --toggle   start or stop the running Strikeloom's clicking\n"
                 "  --start    start the running Strikeloom's clicking\n"
                 "  --stop     stop the running Strikeloom's clicking\n");
    if (kOffersInspector) {
        std::fprintf(to,
                     "  --inspector\n"
                     "             open the window and keep WebKit's inspector server that\n"
                     "             WEBKIT_INSPECTOR_HTTP_SERVER or WEBKIT_INSPECTOR_SERVER asks for\n"
                     "             (otherwise they are ignored). WARNING: every local user can then\n"
                     "             reach the page on that port and start and stop clicking.\n");
    }
    std::fprintf(to,
                 "  --version  print the version\n"
                 "  --help     print this usage\n");
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    // Also covers an argc of 0, so argv[1] is read only when it exists.
    if (argc < 2) return {};
    // The first argument decides: each option is the whole command.
    const std::string_view arg = argv[1];
    if (arg == "--version") {
        std::fprintf(out, "strikeloom %s\n", kVersion);
        return {.exit = 0};
    }
    if (arg == "--help" || arg == "-h") {
        usage(out);
        return {.exit = 0};
    }
    // Exit stays unset, so main goes on to the window with the flag. Where the inspector is not
    // offered, the option falls through to the unknown ones.
    if (kOffersInspector && arg == "--inspector") return {.exit = std::nullopt, .action = nullptr, .inspector = true};
    for (const char* action : kInstanceActions) {
        // The prefix test comes first because substr(2) throws on a text shorter than two
        // characters. "--stop" leaves "stop" and matches; a bare "stop" does not.
        if (arg.starts_with("--") && arg.substr(2) == action) return {.exit = std::nullopt, .action = action};
    }
    std::fprintf(err, "strikeloom: unknown option %s\n", argv[1]);
    usage(err);
    return {.exit = 2};
}

}  // namespace strikeloom::app
