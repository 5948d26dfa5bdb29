// The window program on Windows from start to end: the engine and the
// hotkey watcher, the window (main_window.h) with WebView2's view of the page
// (web_host.h), the page's messages carried out (page_router.h), then the
// message loop until the window closes.
#pragma once

#include <span>
#include <string>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

struct WindowsAppOptions {
    // Served at https://app.strikeloom.invalid/.
    std::span<const EmbeddedFile> page;
    // Run in every document before the page's own (app/view/inject/).
    std::span<const EmbeddedFile> scripts;
    std::string start_path = "index.html";
};

// Runs the program and returns its exit status; the second of two starts
// hands its window forward and returns 0 (single_instance.h).
int run_windows_app(const WindowsAppOptions& options);

}  // namespace strikeloom::app
