// Key states from the kernel's keyboards (evdev), for the hotkey watcher on
// a desktop whose display server tells a program nothing of the keys other
// windows get (Wayland).
//
// The reader keeps, per keyboard, which keys are down: seeded from the
// device when it is opened, then followed from its events. It keeps nothing
// else of what is typed and never sends a key. Keys of all keyboards are
// merged; keyboards that come and go while it runs are followed.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/system.h"

struct input_event;

namespace strikeloom::kernel {

// One bit per Linux key code (KEY_* and BTN_*).
inline constexpr std::size_t kKeyCount = 0x300;
using KeyBits = std::bitset<kKeyCount>;

// One open keyboard. Owns its descriptor (non-blocking; a stream of
// struct input_event).
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual int fd() const noexcept = 0;
    // The keys down right now, as the device reports them (after a gap in
    // its events); false when it cannot be asked.
    virtual bool query_keys(KeyBits& keys) = 0;
};

// Where keyboards come from: /dev/input on a real system, a test's pipes
// in the tests.
class KeyboardSource {
public:
    virtual ~KeyboardSource() = default;
    // A descriptor that becomes readable when keyboards may have come or
    // gone (-1: none). changed() drains it and tells whether to look again.
    virtual int change_fd() const noexcept = 0;
    virtual bool changed() = 0;
    // The names of the keyboards present now, in no particular order.
    virtual std::vector<std::string> present() = 0;
    // Opens one of them: nothing when it is not a keyboard to watch (not a
    // keyboard, this program's own device) or cannot be opened.
    virtual std::unique_ptr<Keyboard> open(const std::string& name) = 0;
};

class EvdevKeyReader final : public KeyStateReader {
public:
    explicit EvdevKeyReader(std::unique_ptr<KeyboardSource> source);
    ~EvdevKeyReader() override;
    EvdevKeyReader(const EvdevKeyReader&) = delete;
    EvdevKeyReader& operator=(const EvdevKeyReader&) = delete;

    // Reads every pending event without blocking (and follows keyboards
    // that came or went). A key pressed since the previous reading counts
    // as down in this one even when it was let go again meanwhile, so a tap
    // shorter than the watcher's pause is still seen once.
    void read_keyboard() override;
    // From the latest reading. The generic Shift, Ctrl and Alt count the
    // left and the right key; the logo keys are never read.
    bool is_down(std::uint32_t vk) override;

    // Blocks until a key event may have changed the keyboard's state, until
    // wake() is called, or until `max` passes; true when an event (or a
    // wake) arrived. Reads nothing: read_keyboard() takes the events. When
    // the latest reading differs from the keys held now (a tap that reading
    // counted as down has ended), it returns true at once, so the watcher
    // sees the release before the next press.
    bool wait_for_keys(Nanos max) override;
    // From any thread: ends a wait at once.
    void wake() noexcept override;

    // How many keyboards are open (for the tests and the platform report).
    std::size_t keyboards() const noexcept { return keyboards_.size(); }

private:
    struct Open {
        std::string name;
        std::unique_ptr<Keyboard> device;
        KeyBits down;
        bool dropped = false;  // events were lost: skip to the next report, then ask the device
    };

    void rescan();
    void take(Open& keyboard, const input_event& event);
    // False when the device is gone.
    bool drain(Open& keyboard);

    std::unique_ptr<KeyboardSource> source_;
    std::vector<Open> keyboards_;
    KeyBits pressed_since_reading_;
    KeyBits reading_;
    int wake_fd_ = -1;  // an eventfd
};

// The Linux key codes whose state counts for a virtual-key code: the key's
// (a mouse button's: BTN_MIDDLE, BTN_SIDE, BTN_EXTRA), and for the generic
// Shift, Ctrl and Alt also the right hand's. Zeros when
// it has no key or is a logo key.
std::array<std::uint16_t, 2> watched_codes(std::uint32_t vk) noexcept;

}  // namespace strikeloom::kernel
