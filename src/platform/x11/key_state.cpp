#include "platform/x11/key_state.h"

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <utility>

#include "platform/x11/connection.h"
#include "platform/x11/key_events.h"
#include "platform/x11/watched_keys.h"

namespace strikeloom::x11 {
namespace {

// Polls the whole keyboard (XQueryKeymap) once per reading: for a server
// without XInput 2.2.
class KeymapReader final : public KeyStateReader {
public:
    explicit KeymapReader(Connection connection) : connection_(std::move(connection)), keys_(connection_.get()) {}

    void read_keyboard() override {
        state_.fill(0);
        if (!connection_) return;
        Display* display = connection_.get();
        // Only events already read count (no request of its own): the keymap
        // query of each reading reads whatever the server has sent meanwhile.
        while (XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            keys_.note(event);
        }
        XQueryKeymap(display, state_.data());
    }

    bool is_down(std::uint32_t vk) override {
        if (!connection_) return false;
        for (const KeyCode k : keys_.codes_for(vk)) {
            if ((static_cast<unsigned char>(state_[k / 8]) >> (k % 8)) & 1u) return true;
        }
        return false;
    }

private:
    Connection connection_;
    WatchedKeys keys_;
    std::array<char, 32> state_{};  // the latest reading: one bit per keycode
};

}  // namespace

std::unique_ptr<KeyStateReader> open_key_reader(Connection connection) {
    if (auto events = open_key_event_reader(connection)) return events;
    return std::make_unique<KeymapReader>(std::move(connection));
}

}  // namespace strikeloom::x11
