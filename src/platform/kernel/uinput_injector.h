// Input through a uinput virtual device: key strokes or mouse buttons as
// kernel input events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/common/input_gate.h"
#include "platform/input.h"
#include "platform/kernel/uinput_device.h"
#include "platform/kernel/uinput_spares.h"

namespace strikeloom::kernel {

// What one run writes: the codes sent down at press and up at release, in
// order, and the keys (virtual-key codes) it holds between the two.
struct RunCodes {
    std::vector<std::uint16_t> press;
    std::vector<std::uint16_t> release;
    KeySet held;
};

// The button, or the key with Shift around letters when asked for upper
// case. A key without a code is sent as nothing, Shift included.
RunCodes run_codes(const InjectorRequest& request);

// Asked before each press, with nothing held down: the run's codes again
// when what its key means has changed (the X server's layout), else nothing.
using Recode = std::function<std::optional<RunCodes>()>;

// An injector that writes the press codes (down) at press and the release
// codes (up) at release, each as one batch, to `device`. It belongs to
// `gate` while it lives. Codes of 0 are sent as nothing. When it ends it
// releases what it holds, then gives the device back to `spares`, or
// destroys it a moment after its last event when there are none. On the way
// out of the process (the gate closing) the device is destroyed at once.
std::unique_ptr<Injector> make_uinput_injector(std::shared_ptr<common::InputGate> gate, UinputDevice device,
                                               const RunCodes& codes, std::shared_ptr<SpareDevices> spares = nullptr,
                                               Recode recode = {});

// The injector of a run on a virtual device from `spares` (a keyboard for a
// key run, a mouse otherwise), given back when the run ends; one that sends
// nothing when no device can be had or the gate is closed. A key run's path
// is Kernel, a click's Normal.
BuiltInjector build_uinput_injector(const std::shared_ptr<common::InputGate>& gate,
                                    const std::shared_ptr<SpareDevices>& spares, const InjectorRequest& request);

}  // namespace strikeloom::kernel
