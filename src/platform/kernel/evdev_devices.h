// The keyboards of /dev/input for the evdev key reader: event nodes that
// report letter keys, and the mice that have a button a hotkey may be
// (their buttons alone are read), other than this program's own virtual
// devices, followed as they come and go (inotify).
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kernel/evdev_key_reader.h"

namespace strikeloom::kernel {

// Whether a device with these key bits is a keyboard to watch: it has the
// letters (a mouse, a power button or a lid switch has not).
bool reports_letters(const KeyBits& keys) noexcept;

// Whether a device is a mouse with a button a hotkey may be: the middle
// button or a side button (BTN_SIDE "back", BTN_EXTRA "forward").
bool reports_hotkey_buttons(const KeyBits& keys) noexcept;

// Whether a device is one of the virtual devices this program (or another
// instance of it) makes: their keys are its own runs, never the user's.
bool made_by_us(std::string_view name, std::uint16_t bustype) noexcept;

// The keyboards of `directory` (event* nodes). A node is not opened when
// its sysfs entry already shows it is ours, as an open is what tells a run
// that the display server has picked its new device up.
std::unique_ptr<KeyboardSource> open_device_source(const std::string& directory = "/dev/input",
                                                   const std::string& sysfs = "/sys/class/input");

// Whether a keyboard can be read here; the reason when not, which names the
// first keyboard (by sysfs, which shows every device's keys to anyone) that
// could not be opened.
bool keyboard_readable(std::string& why, const std::string& directory = "/dev/input",
                       const std::string& sysfs = "/sys/class/input");

}  // namespace strikeloom::kernel
