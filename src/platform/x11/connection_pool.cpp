#include "platform/x11/connection_pool.h"

#include <utility>

namespace strikeloom::x11 {

Connection ConnectionPool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!spares_.empty()) {
            Connection spare = std::move(spares_.back());
            spares_.pop_back();
            return spare;
        }
    }
    return Connection::open();
}

// Connections are opened without the lock held, so a run that starts
// meanwhile takes a ready spare or opens its own instead of waiting here.
void ConnectionPool::fill() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (spares_.size() >= kSpares) return;
        }
        Connection opened = Connection::open();
        if (!opened) return;
        std::lock_guard lock(mutex_);
        if (spares_.size() >= kSpares) return;  // filled meanwhile: `opened` closes
        spares_.push_back(std::move(opened));
    }
}

}  // namespace strikeloom::x11
