#include "platform/x11/key_state.h"

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "config/virtual_keys.h"
#include "platform/x11/connection.h"
#include "platform/x11/keymap.h"

namespace strikeloom::x11 {
namespace {

class KeyReader final : public KeyStateReader {
public:
    explicit KeyReader(Connection connection) : connection_(std::move(connection)), map_(connection_.get()) {}

    void read_keyboard() override {
        keys_.fill(0);
        if (!connection_) return;
        Display* display = connection_.get();
        follow_mapping_changes(display);
        XQueryKeymap(display, keys_.data());
    }

    bool is_down(std::uint32_t vk) override {
        // The logo keys are never read, so a hotkey with the Windows key
        // held still counts.
        const std::uint32_t code = vk::key_of(vk);
        if (!connection_ || code == vk::kLeftWindows || code == vk::kRightWindows) return false;
        for (const KeyCode k : codes_for(code)) {
            if ((static_cast<unsigned char>(keys_[k / 8]) >> (k % 8)) & 1u) return true;
        }
        return false;
    }

private:
    // The server tells every client when the keyboard mapping changes (a new
    // layout); the keycodes of the watched keys are worked out again then.
    // Only events already read count (no request of its own): the keymap
    // query of each poll reads whatever the server has sent meanwhile.
    void follow_mapping_changes(Display* display) {
        while (XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify && event.xmapping.request != MappingPointer) {
                XRefreshKeyboardMapping(&event.xmapping);
                map_.refresh();
                cache_.clear();
            }
        }
    }

    const std::vector<KeyCode>& codes_for(std::uint32_t vk) {
        for (const auto& [code, keys] : cache_) {
            if (code == vk) return keys;
        }
        cache_.emplace_back(vk, map_.watched(vk));
        return cache_.back().second;
    }

    Connection connection_;
    KeyMap map_;
    std::array<char, 32> keys_{};  // the latest reading: one bit per keycode
    std::vector<std::pair<std::uint32_t, std::vector<KeyCode>>> cache_;
};

}  // namespace

std::unique_ptr<KeyStateReader> open_key_reader() { return std::make_unique<KeyReader>(Connection::open()); }

}  // namespace strikeloom::x11
