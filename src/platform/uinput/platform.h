// The uinput backend: mouse buttons and keys as kernel input through
// virtual devices, with no display. It knows no cursor position (the
// failsafes skip) and no key state (the hotkey is never down). It is used
// only when asked for by name.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/uinput/device.h"

namespace strikeloom::uinput {

// Nothing (and the reason) when /dev/uinput cannot be opened for writing.
std::shared_ptr<Platform> create(std::string& why);

// A name no other live device of this process has, for the display server's
// device list.
std::string unique_device_name(DeviceKind kind);

// How long a run waits for a new device to be picked up before it goes on
// regardless (nobody may ever open it).
inline constexpr std::chrono::milliseconds kPickupTimeout{1000};

}  // namespace strikeloom::uinput
