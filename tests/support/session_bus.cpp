/*
 * Starts a dbus-daemon as a child process and keeps the address it prints for clients to connect
 * to.
 */
#include "support/session_bus.h"

#include <vector>

namespace strikeloom::testing {

SessionBus::SessionBus() {
    // The daemon prints its address once it listens.
    daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork",
                                                                      "--print-address"},
                                             Env{{"PATH", "/usr/bin:/bin"}});
    // If no line comes, address_ stays empty and ready() is false.
    if (const auto line = daemon_->next_line([](const std::string& l) { return !l.empty(); })) address_ = *line;
}

}  // namespace strikeloom::testing
