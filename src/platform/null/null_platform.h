// The headless backend: real time and threads, but it injects nothing,
// never reports a key down and knows no cursor position.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace strikeloom::null_backend {

std::shared_ptr<Platform> create();

}  // namespace strikeloom::null_backend
