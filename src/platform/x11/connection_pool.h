// Connections to the X server opened ahead of the runs that use them, so
// that a run, above all one the hotkey starts, does not wait for a new
// connection before its first click. Spares are opened off the run's path:
// on the hotkey watcher's thread at start-up and by each run as it ends.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/x11/connection.h"

namespace strikeloom::x11 {

class ConnectionPool {
public:
    // What one run takes: its injector's and its cursor probe's.
    static constexpr std::size_t kSpares = 2;

    // A spare connection, or a new one when none is left (empty when the
    // display refuses it).
    Connection take();

    // Opens connections until kSpares are ready; blocks while it opens them.
    void fill();

private:
    std::mutex mutex_;
    std::vector<Connection> spares_;
};

}  // namespace strikeloom::x11
