#include "main/command_line.h"

#include <string_view>

#include "app/app_identity.h"

namespace strikeloom::app {
namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: strikeloom [--help | --version]\n"
                 "Opens Strikeloom's window: set the cadence there, then press the hotkey\n"
                 "(F6 unless you record another) anywhere to start and stop clicking.\n");
}

}  // namespace

std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc < 2) return std::nullopt;
    // The first argument decides, as --help and --version end the program.
    const std::string_view arg = argv[1];
    if (arg == "--version") {
        std::fprintf(out, "strikeloom %s\n", kVersion);
        return 0;
    }
    if (arg == "--help" || arg == "-h") {
        usage(out);
        return 0;
    }
    std::fprintf(err, "strikeloom: unknown option %s\n", argv[1]);
    usage(err);
    return 2;
}

}  // namespace strikeloom::app
