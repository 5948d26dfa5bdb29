// The page module's entry (see page_module.h): the only symbol the module
// exports.
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "app/app.h"
#include "app/app_identity.h"
#include "app/page_files.h"
#include "main/page_module.h"

extern "C" __attribute__((visibility("default"))) int strikeloom_run_page(const char* version,
                                                                          strikeloom::app::Shell* shell) {
    using namespace strikeloom::app;
    if (std::strcmp(version, kVersion) != 0) {
        std::fprintf(stderr,
                     "strikeloom: the program (version %s) and its page module (version %s) do not belong "
                     "together; install Strikeloom again\n",
                     version, kVersion);
        return 1;
    }
    AppOptions options;
    options.page = page_files();
    return run_page(*shell, options);
}

static_assert(std::is_same_v<decltype(&strikeloom_run_page), StrikeloomPageEntry>);
