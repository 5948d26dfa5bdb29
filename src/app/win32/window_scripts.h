// The scripts the Windows window runs in every document before the page's
// own: the Linux window's (app/view/inject/), compiled in.
#pragma once

#include <span>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

std::span<const EmbeddedFile> window_scripts();

}  // namespace strikeloom::app
