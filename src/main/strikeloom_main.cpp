// strikeloom: the desktop program. --help and --version answer before any
// display is opened, --toggle, --start and --stop act on the running
// program over the session bus; otherwise it shows its window, then loads
// the rest of the program (page_module.h) into it.
#include <cstdio>

#include "app/app_identity.h"
#include "app/shell/remote_action.h"
#include "app/shell/shell.h"
#include "app/shell/xdg_folders.h"
#include "main/command_line.h"
#include "main/page_module.h"

int main(int argc, char** argv) {
    using namespace strikeloom::app;
    ignore_relative_xdg_folders();
    const CommandLine line = read_command_line(argc, argv, stdout, stderr);
    if (line.exit) return *line.exit;
    if (line.action) return send_to_running_instance(line.action, stderr);
    // Before any library reads the environment, and while this is the only
    // thread.
    settle_inspector_environment(line.inspector, stderr);

    Shell shell;
    switch (open_shell(shell)) {
    case ShellStart::Shown:
        break;
    case ShellStart::NoDisplay:
        return 1;
    case ShellStart::AlreadyRunning:
        return 0;
    case ShellStart::RunsElsewhere:
        return 1;
    }
    const PageModule page = load_page_module(shell.window, page_module_folder());
    if (page.closed) return 0;
    if (!page.entry) {
        std::fprintf(stderr, "strikeloom: cannot load the rest of the program: %s\n", page.error.c_str());
        return 1;
    }
    return page.entry(kVersion, &shell);
}
