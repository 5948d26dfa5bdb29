// strikeloom: the desktop program. It reads no command line.
#include "app/app.h"
#include "app/page_files.h"

int main() {
    strikeloom::app::AppOptions options;
    options.page = strikeloom::app::page_files();
    return strikeloom::app::run(options);
}
