// The web view that shows the page: its own web context with persistent
// website data under the user's data folder, the page's URI scheme, the
// shell's injected scripts, and settings fit for a desktop program.
#pragma once

#include <webkit2/webkit2.h>

#include <span>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

// A floating web view. `page` is served at strikeloom://app/; every
// inject/*.js file of the shell's own table is injected into the page's top
// frame at document start. `gl_off`: the program opened the display without
// OpenGL (shell.h), and the program's own process does without it entirely.
GtkWidget* create_web_view(std::span<const EmbeddedFile> page, std::span<const EmbeddedFile> shell, bool gl_off);

}  // namespace strikeloom::app
