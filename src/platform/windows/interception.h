// The Interception filter driver's library (interception.dll), bound at run
// time: where the DLL is not installed beside the program or in the system
// folder, or its driver is not running, there is no context and keys go
// through SendInput. Nothing is linked against it.
#pragma once

#include <cstdint>
#include <memory>

namespace strikeloom::windows {

// A key stroke as the library takes it for a keyboard device.
struct DriverKeyStroke {
    std::uint16_t code = 0;
    std::uint16_t state = 0;  // bit 0: key up; bit 1: the E0 prefix
    std::uint32_t information = 0;
};
static_assert(sizeof(DriverKeyStroke) == 8);

// The library's keyboard devices are numbered 1 to 10.
inline constexpr int kFirstKeyboard = 1;
inline constexpr int kLastKeyboard = 10;

class DriverContext {
public:
    // A context of the driver, or nothing when the library or its driver
    // cannot be had.
    static std::unique_ptr<DriverContext> open();
    virtual ~DriverContext() = default;
    // Whether the stroke was delivered to keyboard `device`.
    virtual bool send(int device, const DriverKeyStroke& stroke) = 0;
};

}  // namespace strikeloom::windows
