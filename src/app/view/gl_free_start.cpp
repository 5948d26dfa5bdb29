/*
 * Turns GDK's OpenGL off and names the given EGL manifest in the environment, or leaves both alone
 * when a check fails.
 */
#include "app/view/gl_free_start.h"

#include <glib.h>

namespace strikeloom::app {

GlFreeStart::GlFreeStart(const std::string& manifest, bool gl_off_by_us) {
    if (!gl_off_by_us || g_getenv(kEglVendorsVariable) != nullptr || manifest.empty() ||
        !g_file_test(manifest.c_str(), G_FILE_TEST_IS_REGULAR))
        return;
    gdk_gl_.emplace(kGdkGlVariable, "disable");
    vendors_.emplace(kEglVendorsVariable, manifest.c_str());
}

}  // namespace strikeloom::app
