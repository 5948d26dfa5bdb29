// The program's second half, in a module of its own: the engine, the web
// view and the page. The executable holds only what the window needs to
// show, so the window is on screen before WebKit and its libraries are even
// loaded; the module loads on another thread while the window draws.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "app/shell/shell.h"

// The module's one entry: runs the program in the shell's window, as
// strikeloom::app::run_page does, and returns only when it fails. `version`
// is the executable's, which the module checks against its own.
extern "C" {
using StrikeloomPageEntry = int (*)(const char* version, strikeloom::app::Shell* shell);
}

namespace strikeloom::app {

inline constexpr const char* kPageEntryName = "strikeloom_run_page";

struct PageModule {
    StrikeloomPageEntry entry = nullptr;  // null when it could not be loaded
    std::string error;                    // then why
    bool closed = false;                  // the window was closed while the module loaded
};

// Loads the module from `folder` (page_module_folder()) while the main loop runs, so
// the window draws and answers meanwhile; a close meanwhile hides the window
// at once and is reported in `closed` once the load is over.
PageModule load_page_module(GtkWindow* window, const std::string& folder);

// The folder the module is installed in: STRIKELOOM_PAGE_MODULE_DIR (LIBDIR/strikeloom
// relative to BINDIR) from the executable's own folder. The build tree has
// the same layout.
std::string page_module_folder();

}  // namespace strikeloom::app
