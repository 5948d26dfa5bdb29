// strikeloom: the desktop program. --help and --version answer before any
// display is opened, --toggle, --start and --stop act on the running
// program over the session bus; otherwise it opens its window.
#include <cstdio>

#include "app/app.h"
#include "app/page_files.h"
#include "app/remote_action.h"
#include "main/command_line.h"

int main(int argc, char** argv) {
    const strikeloom::app::CommandLine line = strikeloom::app::read_command_line(argc, argv, stdout, stderr);
    if (line.exit) return *line.exit;
    if (line.action) return strikeloom::app::send_to_running_instance(line.action, stderr);
    strikeloom::app::AppOptions options;
    options.page = strikeloom::app::page_files();
    return strikeloom::app::run(options);
}
