// The shell's own files, compiled in: the scripts it injects into the page
// (inject/*.js) and the application icon (icons/<size>.png).
#pragma once

#include <span>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

std::span<const EmbeddedFile> shell_files();

}  // namespace strikeloom::app
