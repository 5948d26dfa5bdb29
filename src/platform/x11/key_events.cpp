#include "platform/x11/key_events.h"

#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "config/virtual_keys.h"
#include "platform/x11/watched_keys.h"

namespace strikeloom::x11 {
namespace {

// The eventfd that wake() writes to, closed with the reader.
class WakeFd {
public:
    WakeFd() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~WakeFd() {
        if (fd_ >= 0) close(fd_);
    }
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;

    int get() const noexcept { return fd_; }
    void signal() const noexcept {
        const std::uint64_t one = 1;
        if (fd_ >= 0) static_cast<void>(write(fd_, &one, sizeof one));
    }
    void clear() const noexcept {
        std::uint64_t count = 0;
        if (fd_ >= 0) static_cast<void>(read(fd_, &count, sizeof count));
    }

private:
    int fd_;
};

// A key reported down, by the device that reported it: with two keyboards, a
// key is up only once every keyboard has let go of it.
struct DownKey {
    int device;
    unsigned int code;
    bool operator==(const DownKey&) const = default;
};

struct KeyEvent {
    DownKey key;
    bool press;
};

// The device of the keys read from the keymap, whose source is unknown.
constexpr int kAnyDevice = -1;

// Buttons are kept beside the keys, as codes past the last keycode.
constexpr unsigned int kButtonCodes = 256;

// The X button of a mouse-button hotkey: 2 the middle button, 8 and 9 the
// side buttons ("back" and "forward"); 0 for any other code.
unsigned int button_of(std::uint32_t vk) noexcept {
    switch (vk::key_of(vk)) {
    case vk::kMiddleButton:
        return 2;
    case vk::kX1Button:
        return 8;
    case vk::kX2Button:
        return 9;
    default:
        return 0;
    }
}

bool watched_button(int button) noexcept { return button == 2 || button == 8 || button == 9; }

int poll_timeout_ms(std::chrono::nanoseconds max) {
    if (max <= std::chrono::nanoseconds::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(max).count();
    return ms >= std::numeric_limits<int>::max() ? -1 : static_cast<int>(ms);
}

class KeyEventReader final : public KeyStateReader {
public:
    KeyEventReader(Connection connection, int opcode)
        : connection_(std::move(connection)), opcode_(opcode), keys_(connection_.get()) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        // The buttons a hotkey may be, from every mouse (the wheel's and
        // the pointer's motion are not asked for).
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
        XISetMask(bits, XI_HierarchyChanged);
        XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(connection_.get(), connection_.root(), &mask, 1);
        seed();
    }

    void read_keyboard() override {
        if (pending_.empty()) drain();
        if (pending_.empty()) return;
        const KeyEvent event = pending_.front();
        pending_.pop_front();
        if (event.press) {
            if (std::find(down_.begin(), down_.end(), event.key) == down_.end()) down_.push_back(event.key);
            return;
        }
        std::erase_if(down_, [&](const DownKey& k) {
            return k.code == event.key.code && (k.device == event.key.device || k.device == kAnyDevice);
        });
    }

    bool is_down(std::uint32_t vk) override {
        if (const unsigned int button = button_of(vk)) {
            return std::any_of(down_.begin(), down_.end(),
                               [&](const DownKey& k) { return k.code == kButtonCodes + button; });
        }
        for (const KeyCode code : keys_.codes_for(vk)) {
            for (const DownKey& k : down_) {
                if (k.code == code) return true;
            }
        }
        return false;
    }

    bool wait_for_keys(std::chrono::nanoseconds max) override {
        if (!pending_.empty()) return true;
        if (!broken_ && drain()) return true;
        const bool limited = poll_timeout_ms(max) >= 0;
        const auto deadline = std::chrono::steady_clock::now() + (limited ? max : std::chrono::nanoseconds::zero());
        for (;;) {
            // A broken connection sends nothing more; only a wake ends the wait.
            pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {ConnectionNumber(connection_.get()), POLLIN, 0}};
            const int timeout = limited ? poll_timeout_ms(deadline - std::chrono::steady_clock::now()) : -1;
            const int n = poll(fds, broken_ ? 1 : 2, timeout);
            if (n <= 0) return false;
            bool arrived = false;
            if (fds[0].revents != 0) {
                wake_.clear();
                arrived = true;
            }
            if (!broken_ && fds[1].revents != 0) {
                if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                    broken_ = true;
                    arrived = true;
                }
                if (drain()) arrived = true;
            }
            // Events this reader passes over (the master keyboard's copy of
            // a key event, which may come apart from the keyboard's own) are
            // no reason to wake: the wait goes on.
            if (arrived) return true;
        }
    }

    void wake() noexcept override { wake_.signal(); }

private:
    // Takes every event the server has sent, without blocking. Whether any
    // of them may change what is down: a key event of a keyboard, a press or
    // release of a button a hotkey may be, a mapping change, a device gone.
    // Buttons held when the reader starts over are taken as up.
    bool drain() {
        Display* display = connection_.get();
        bool lost = false;
        bool changed = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (keys_.note(event)) {
                changed = true;
                continue;
            }
            XGenericEventCookie& cookie = event.xcookie;
            if (event.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(display, &cookie)) continue;
            if (cookie.evtype == XI_HierarchyChanged) {
                // A keyboard that went away sends no releases for its keys.
                lost = true;
            } else if (cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawKeyRelease) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
                // The server may send an event both from the keyboard and from
                // the master device it is attached to; the keyboard's counts.
                if (raw->deviceid == raw->sourceid && cookie.serial >= seeded_at_) {
                    pending_.push_back(
                        {{raw->sourceid, static_cast<unsigned int>(raw->detail)}, cookie.evtype == XI_RawKeyPress});
                    changed = true;
                }
            } else if (cookie.evtype == XI_RawButtonPress || cookie.evtype == XI_RawButtonRelease) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
                if (raw->deviceid == raw->sourceid && cookie.serial >= seeded_at_ && watched_button(raw->detail)) {
                    pending_.push_back({{raw->sourceid, kButtonCodes + static_cast<unsigned int>(raw->detail)},
                                        cookie.evtype == XI_RawButtonPress});
                    changed = true;
                }
            }
            XFreeEventData(display, &cookie);
        }
        if (lost) seed();
        return changed || lost;
    }

    // Starts over from the server's keymap. Events sent before the query
    // are in it already; those are told apart by their serial.
    void seed() {
        Display* display = connection_.get();
        pending_.clear();
        down_.clear();
        seeded_at_ = NextRequest(display);
        char state[32] = {};
        XQueryKeymap(display, state);
        for (unsigned int code = 0; code < 256; ++code) {
            if ((static_cast<unsigned char>(state[code / 8]) >> (code % 8)) & 1u) down_.push_back({kAnyDevice, code});
        }
    }

    Connection connection_;
    int opcode_;
    WatchedKeys keys_;
    WakeFd wake_;
    std::deque<KeyEvent> pending_;  // read from the server, not yet taken
    std::vector<DownKey> down_;     // as of the events taken
    unsigned long seeded_at_ = 0;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<KeyStateReader> open_key_event_reader(Connection& connection) {
    Display* display = connection.get();
    int opcode = 0, event = 0, error = 0;
    if (display == nullptr || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return nullptr;
    // 2.2 announced on this connection: the server then sends raw events to
    // a client that does not grab the keyboard.
    int major = 2, minor = 2;
    const auto lock = Connection::setting_up();
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) return nullptr;
    return std::make_unique<KeyEventReader>(std::move(connection), opcode);
}

}  // namespace strikeloom::x11
