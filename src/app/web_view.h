// The web view that shows the page: its own web context with persistent
// website data under the user's data folder, the page's URI scheme, the
// shell's injected scripts, and settings fit for a desktop program.
#pragma once

#include <webkit2/webkit2.h>

#include <span>

#include "app/embedded_file.h"

namespace strikeloom::app {

// A floating web view. `page` is served at strikeloom://app/; every
// inject/*.js file of the shell's own table is injected into the page's top
// frame at document start.
GtkWidget* create_web_view(std::span<const EmbeddedFile> page, std::span<const EmbeddedFile> shell);

// When the program opened the display without OpenGL (shell.h), WebKit's
// notice that it found none in GTK is expected: it is not shown. The page
// renders without the GPU in any case.
void expect_gl_off();

}  // namespace strikeloom::app
