// The page module's entry (see page_module.h): the only symbol the module
// exports.
#include <dlfcn.h>
#include <glib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "app/app.h"
#include "app/app_identity.h"
#include "app/shell/glib_ptr.h"
#include "app/view/page_files.h"
#include "main/page_module.h"

namespace {

// A file installed beside the page module; empty if the module cannot tell
// where it is.
std::string beside_this_module(const char* name) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&beside_this_module), &info) == 0 || info.dli_fname == nullptr) return {};
    const strikeloom::app::GCharPtr dir(g_path_get_dirname(info.dli_fname));
    const strikeloom::app::GCharPtr path(g_build_filename(dir.get(), name, nullptr));
    return path.get();
}

}  // namespace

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
    options.egl_none_manifest = beside_this_module("egl-none.json");
    return run_page(*shell, options);
}

static_assert(std::is_same_v<decltype(&strikeloom_run_page), StrikeloomPageEntry>);
