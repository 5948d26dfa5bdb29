// The page's first web process starts without a GL driver. WebKit draws the
// page on the CPU (web_view.cpp), but its web process still opens an EGL
// display as it starts, and GDK in it probes the X server's GL visuals:
// with Mesa, both load the whole GL driver (without a GPU, the software
// renderer and LLVM: about 30 MiB and 100 ms before the page can load) for
// nothing. While this lives, a process started from the program finds GDK's
// OpenGL off and, as its only EGL driver, the one without rendering
// (egl_none/). If the web process ends, the next one starts with the
// system's drivers again (page_watch.h).
//
// It does nothing when the user set GDK_GL or __EGL_VENDOR_LIBRARY_FILENAMES
// (their choice of drivers wins), or when the driver's manifest is missing.
#pragma once

#include <optional>
#include <string>

#include "app/shell/scoped_env.h"

namespace strikeloom::app {

class GlFreeStart {
public:
    // `manifest`: libglvnd's manifest of the driver without rendering;
    // `gl_off_by_us`: the program, not the user, turned GDK's OpenGL off.
    GlFreeStart(const std::string& manifest, bool gl_off_by_us);

    bool active() const { return vendors_.has_value(); }

private:
    std::optional<ScopedEnv> gdk_gl_;
    std::optional<ScopedEnv> vendors_;
};

}  // namespace strikeloom::app
