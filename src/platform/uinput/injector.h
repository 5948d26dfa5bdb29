// Input through a uinput virtual device: key strokes or mouse buttons as
// kernel input events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input_gate.h"
#include "platform/platform.h"
#include "platform/uinput/device.h"

namespace strikeloom::uinput {

// An injector that writes the press codes (down) at press and the release
// codes (up) at release, each as one batch, to `device`. It belongs to
// `gate` while it lives. Codes of 0 are sent as nothing.
std::unique_ptr<Injector> make_injector(std::shared_ptr<InputGate> gate, Device device,
                                        std::vector<std::uint16_t> press_codes,
                                        std::vector<std::uint16_t> release_codes);

// The press and release codes of a run from its configuration: the button,
// or the key with Shift around letters when keyUpper is set.
void run_codes(const Config& config, bool key_active, std::vector<std::uint16_t>& press,
               std::vector<std::uint16_t>& release);

}  // namespace strikeloom::uinput
