// strikeloom: the desktop program. --help and --version answer before any
// display is opened; otherwise it opens its window.
#include <cstdio>

#include "app/app.h"
#include "app/page_files.h"
#include "main/command_line.h"

int main(int argc, char** argv) {
    if (const auto answered = strikeloom::app::answer_command_line(argc, argv, stdout, stderr)) return *answered;
    strikeloom::app::AppOptions options;
    options.page = strikeloom::app::page_files();
    return strikeloom::app::run(options);
}
