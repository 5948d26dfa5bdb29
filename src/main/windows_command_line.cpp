// The command line of the Windows window program (command_line.h): the
// same options and texts as on Linux, without the inspector, which WebKit
// alone has.
#include <string_view>

#include "main/command_line.h"

namespace strikeloom::app {
namespace {

// Names without their dashes. A matching pointer is handed out in CommandLine::action, which works
// after the return because string literals last as long as the program.
constexpr const char* kActions[] = {"toggle", "start", "stop"};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: strikeloom [--help | --version | --toggle | --start | --stop]\n"
                 "Opens Strikeloom's window: set the cadence there, then press the hotkey\n"
                 "(F6 unless you record another) anywhere to start and stop clicking.\n"
                 "A second start brings the running window to the front.\n"
                 "\n"
                 "  --toggle   start or stop the running Strikeloom's clicking\n"
                 "  --start    start the running Strikeloom's clicking\n"
                 "  --stop     stop the running Strikeloom's clicking\n"
                 "  --version  print the version\n"
                 "  --help     print this usage\n");
}

}  // namespace

// Compares only the first argument and ignores the rest: "--start --help" starts clicking and
// prints no usage.
CommandLine read_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc < 2) return {};
    const std::string_view arg = argv[1];
    if (arg == "--version") {
        std::fprintf(out, "strikeloom %s\n", STRIKELOOM_VERSION);
        return {.exit = 0};
    }
    if (arg == "--help" || arg == "-h") {
        usage(out);
        return {.exit = 0};
    }
    for (const char* action : kActions) {
        // An exact match after the two dashes: "--toggle" gives "toggle", while "--toggle=1"
        // matches nothing. Testing the prefix first keeps substr(2) from throwing on an empty
        // argument.
        if (arg.starts_with("--") && arg.substr(2) == action) return {.exit = std::nullopt, .action = action};
    }
    // Reached by an empty argument, a lone "--" and "--inspector" too, all of which end with
    // status 2.
    std::fprintf(err, "strikeloom: unknown option %s\n", argv[1]);
    usage(err);
    return {.exit = 2};
}

}  // namespace strikeloom::app
