// The X display's own screen saver (the MIT-SCREEN-SAVER extension), which
// lockers that use the server's saver set, and its changes.
#pragma once

#include <memory>

namespace strikeloom::x11 {

class ScreenSaver {
public:
    // On DISPLAY, over a connection of its own; nothing without a display
    // or without the extension.
    static std::unique_ptr<ScreenSaver> open();
    virtual ~ScreenSaver() = default;

    // The connection's descriptor, readable when the server has sent
    // something.
    virtual int fd() const = 0;
    // Takes what the server has sent, without waiting; whether on() changed.
    virtual bool take_changes() = 0;
    // Whether the saver is on (blanking, or a saver's window shown).
    virtual bool on() const = 0;
};

}  // namespace strikeloom::x11
