// strikeloom.exe: the window program on Windows. --help and --version
// answer (on the console it was started from, if any), --toggle, --start
// and --stop go to the running window; otherwise it shows its window
// (app/win32/windows_app.h) with the page from the program's own table.
#include <windows.h>

#include <cstdio>

#include "app/view/page_files.h"
#include "app/win32/single_instance.h"
#include "app/win32/window_scripts.h"
#include "app/win32/windows_app.h"
#include "main/command_line.h"

namespace {

// A program without a console of its own writes to the console it was
// started from, when its output does not already go elsewhere.
void reach_parent_console() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace strikeloom::app;
    reach_parent_console();
    const CommandLine line = read_command_line(argc, argv, stdout, stderr);
    if (line.exit) return *line.exit;
    if (line.action) {
        const InstanceMutex instance;
        if (instance.first()) {
            std::fprintf(stderr, "strikeloom: Strikeloom is not running in this session\n");
            return 1;
        }
        return send_to_running_window(line.action, stderr);
    }
    WindowsAppOptions options;
    options.page = page_files();
    options.scripts = window_scripts();
    return run_windows_app(options);
}
