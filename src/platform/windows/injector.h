// The injectors of the Windows backend: mouse clicks through SendInput; keys
// through the Interception driver when it can be had, otherwise through
// SendInput by scan code. All pass the backend's input gate.
#pragma once

#include <memory>

#include "platform/common/input_gate.h"
#include "platform/input.h"

namespace strikeloom::windows {

BuiltInjector build_injector(const std::shared_ptr<common::InputGate>& gate, const InjectorRequest& request);

}  // namespace strikeloom::windows
