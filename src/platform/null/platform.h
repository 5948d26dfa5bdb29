// The headless backend: it injects nothing, never reports a key down and
// knows no cursor position.
#pragma once

#include <memory>

#include "platform/input.h"

namespace strikeloom::null_backend {

std::shared_ptr<Input> create();

}  // namespace strikeloom::null_backend
