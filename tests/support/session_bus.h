// A private session bus (dbus-daemon) for one test, so that programs under
// test find each other there and nowhere else. It ends with the object.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace strikeloom::testing {

class SessionBus {
public:
    SessionBus();
    bool ready() const { return !address_.empty(); }
    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }

private:
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
};

}  // namespace strikeloom::testing
