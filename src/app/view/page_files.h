// The page shown in the window, built from web/ and compiled in.
#pragma once

#include <span>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

std::span<const EmbeddedFile> page_files();

}  // namespace strikeloom::app
