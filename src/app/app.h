// The program from start to end: the window (shell.h), then the engine and
// the web view showing the page in it, then the event loop until the window
// closes.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <span>
#include <string>

#include "app/shell/embedded_file.h"
#include "app/shell/shell.h"

namespace strikeloom::app {

struct AppOptions {
    // Served at strikeloom://app/.
    std::span<const EmbeddedFile> page;
    // The document first shown.
    std::string start_path = "index.html";
    // Runs once with the new web view, before the shell connects its own
    // handlers and loads the page. The program leaves it empty.
    std::function<void(WebKitWebView*)> prepare_view;
    // libglvnd's manifest of the EGL driver without rendering that the
    // page's first web process starts with (gl_free_start.h); empty: the
    // system's drivers.
    std::string egl_none_manifest;
};

// Runs the program and returns its exit status; it returns only at start,
// when it fails or when the program already runs in this session (then 0,
// once the running one was asked to present its window): the normal end
// leaves the process from inside (see exit_path.h).
int run(const AppOptions& options);

// The same from a shell that shows its window: what the program's page
// module runs once it is loaded. Returns only when it fails.
int run_page(Shell& shell, const AppOptions& options);

}  // namespace strikeloom::app
