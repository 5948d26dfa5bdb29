// The headless backend: it injects nothing, never reports a key down and
// knows no cursor position. Named by the user it is a dry run (runs go on
// and say that nothing is sent); taken because nothing else can run, it
// states that its input reaches nothing, and the engine refuses to start.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"

namespace strikeloom::null {

// `dry_run`: the user asked for this backend. Otherwise `why` tells what
// could not be used instead.
std::shared_ptr<Input> create(bool dry_run, std::string why = {});

}  // namespace strikeloom::null
