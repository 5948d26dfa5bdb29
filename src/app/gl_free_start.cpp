#include "app/gl_free_start.h"

#include <glib.h>

namespace strikeloom::app {

namespace {
constexpr const char* kEglVendors = "__EGL_VENDOR_LIBRARY_FILENAMES";
}

GlFreeStart::GlFreeStart(const std::string& manifest, bool gl_off_by_us) {
    if (!gl_off_by_us || g_getenv(kEglVendors) != nullptr || manifest.empty() ||
        !g_file_test(manifest.c_str(), G_FILE_TEST_IS_REGULAR))
        return;
    gdk_gl_.emplace("GDK_GL", "disable");
    vendors_.emplace(kEglVendors, manifest.c_str());
}

}  // namespace strikeloom::app
