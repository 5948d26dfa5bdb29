// The input part of the platform seam: the cursor, the keyboard's state and
// the injector of a run. Each backend (src/platform/<name>/) implements it.
//
// This header must stay free of OS headers.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace strikeloom {

// Where the cursor is, relative to the primary monitor's top-left corner,
// and the primary monitor's size in pixels. A cursor on another monitor lies
// outside 0..width-1 / 0..height-1.
struct CursorSample {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Reads the cursor for one thread (a run's worker). Opened per run.
class CursorProbe {
public:
    virtual ~CursorProbe() = default;
    // Nothing when the position cannot be read right now.
    virtual std::optional<CursorSample> sample() = 0;
};

// Reads physical key states for one thread (the hotkey watcher).
class KeyStateReader {
public:
    virtual ~KeyStateReader() = default;
    // Takes one reading of the whole keyboard; is_down answers from the
    // latest reading. The watcher calls it once per poll, so the keys of one
    // poll come from one reading (and one request to a display server). A
    // reader that follows key events takes one event per reading, so a press
    // and its release that arrived together are still seen one after the
    // other.
    virtual void read_keyboard() {}
    // Blocks until a key event may have changed the keyboard's state, until
    // wake() is called, or until `max` passes; true when an event (or a
    // wake) arrived. A reader that can only poll returns false at once, and
    // the watcher then sleeps its poll interval.
    virtual bool wait_for_keys(std::chrono::nanoseconds max) {
        static_cast<void>(max);
        return false;
    }
    // Ends a wait_for_keys at once, or the next one when none is under way.
    // Callable from any thread.
    virtual void wake() noexcept {}
    // Whether the key with this Windows virtual-key code is down. The generic
    // modifier codes (Shift, Ctrl, Alt) count the left and the right key
    // together.
    virtual bool is_down(std::uint32_t vk) = 0;
};

// A few virtual-key codes, without allocating.
class KeySet {
public:
    static constexpr std::size_t kCapacity = 8;
    // A code past the capacity is dropped.
    void add(std::uint32_t vk) noexcept {
        if (size_ < kCapacity && !contains(vk)) keys_[size_++] = vk;
    }
    void add(const KeySet& other) noexcept {
        for (const std::uint32_t vk : other) add(vk);
    }
    bool contains(std::uint32_t vk) const noexcept {
        for (std::size_t i = 0; i < size_; ++i) {
            if (keys_[i] == vk) return true;
        }
        return false;
    }
    bool empty() const noexcept { return size_ == 0; }
    const std::uint32_t* begin() const noexcept { return keys_.data(); }
    const std::uint32_t* end() const noexcept { return keys_.data() + size_; }

private:
    std::array<std::uint32_t, kCapacity> keys_{};
    std::size_t size_ = 0;
};

enum class MouseButton { Left, Middle, Right };

struct ScreenPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// One monitor's rectangle, in the coordinates of ScreenPoint.
struct ScreenRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool holds(const ScreenPoint& p) const noexcept {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// What one run presses, worked out once from its configuration.
struct InjectorRequest {
    // A key run presses `key_vk` (a virtual-key code), with Shift around the
    // letters A to Z when `upper` is set; any other run clicks `button`.
    bool key = false;
    std::uint32_t key_vk = 0;
    bool upper = false;
    MouseButton button = MouseButton::Left;
    // A mouse run that clicks at points: the pointer is moved to each in
    // turn just before its click (see Injector::move_to). Empty: at the
    // cursor. Pixels from the primary monitor's top-left corner, as in
    // CursorSample.
    std::vector<ScreenPoint> points;
    // A mouse run whose clicks are scattered moves the pointer as well
    // (around the cursor or the points).
    bool scattered = false;
};

// Sends the input of one run. Built at the start of the run by the worker,
// used only by that thread, closed (destroyed) when the run ends. Press and
// release report nothing; their outcome is not checked.
class Injector {
public:
    virtual ~Injector() = default;
    virtual void press() = 0;
    virtual void release() = 0;
    // A press and its release with nothing between them: sent together
    // where the backend can (one write to the server instead of two, and
    // one wake-up of it).
    virtual void click() {
        press();
        release();
    }
    // Puts the pointer on `point` for the next press. False when this
    // injector cannot place the pointer (the run then ends before it
    // clicks anywhere else); an injector that can moves the real pointer,
    // which stays there.
    virtual bool move_to(const ScreenPoint& point) {
        static_cast<void>(point);
        return false;
    }
};

// Which way a run's input goes: the backend's ordinary way, kernel input
// (a virtual device, or a filter driver), the fallback for keys when kernel
// input cannot be had: because the kernel's device cannot be written
// (Fallback), or because no filter driver is installed (DriverMissing), or
// the desktop's RemoteDesktop portal.
enum class InputPath { Normal, Kernel, Fallback, DriverMissing, Portal };

// Which windows a run's input arrives at.
enum class Reach {
    Desktop,     // every window of the desktop
    X11Windows,  // only the X11 windows of a Wayland desktop (XTest through XWayland)
    Nowhere,     // none: nothing is sent
};

struct BuiltInjector {
    std::unique_ptr<Injector> injector;
    InputPath path = InputPath::Normal;
    Reach reach = Reach::Desktop;
    // Why the run cannot click after all (the desktop refused it); empty
    // when it can. The run then ends at once with this reason.
    std::string refused = {};
};

// What a backend offers on this desktop, as the backend itself states it
// once it runs. The page's report and the engine's refusal are made from
// these, never from the backend's name.
struct InputFacts {
    // The hotkey's keys are seen whichever window has the focus.
    bool hotkey_everywhere = false;
    // The hotkey is read from the keyboards' own devices, which also report
    // keys typed while another session is on the screen.
    bool hotkey_from_devices = false;
    // Some of the input goes through the kernel (a uinput device), which
    // reaches whichever session is on the screen.
    bool kernel_input = false;
    // Where the input of its ordinary path (not kernel input) arrives.
    Reach reach = Reach::Desktop;
    // The input goes through the desktop's RemoteDesktop portal, which asks
    // the user's permission.
    bool desktop_portal = false;
    // With Reach::Nowhere: whether the user asked for that (a dry run),
    // and otherwise what could not be used, for the refusal of a start.
    bool dry_run = false;
    std::string why_nowhere;
};

class Input {
public:
    virtual ~Input() = default;

    // Per-thread handles. A backend without a cursor or a keyboard hands out
    // one that samples nothing / never reports a key down. open_cursor_probe
    // returns nothing when the cursor could be read here but the probe
    // cannot be opened right now (the display refuses a connection): the
    // caller may try again.
    virtual std::unique_ptr<CursorProbe> open_cursor_probe() = 0;
    virtual std::unique_ptr<KeyStateReader> open_key_reader() = 0;

    virtual BuiltInjector build_injector(const InjectorRequest& request) = 0;

    // The keys that this program's live injectors hold down at this instant
    // (a run's Shift around an upper-case letter, its key), or let go of so
    // shortly before that the display may still show them down.
    virtual KeySet held_keys() = 0;

    // Releases every button and key that a live injector holds down at this
    // instant and keeps injectors from pressing again. For the way out of
    // the process, which ends runs without stopping them. Call it from an
    // ordinary thread (the shell's main loop), never from a signal handler.
    virtual void release_held_input() = 0;

    // The monitors, in the coordinates of ScreenPoint, as they are now.
    // Nothing where this backend has no screen to read (no display, or
    // kernel input alone, which places no pointer). Called on a run's
    // thread, before a run at points clicks.
    virtual std::optional<std::vector<ScreenRect>> monitors() { return std::nullopt; }

    // Where the origin of ScreenPoint (the primary monitor's top-left
    // corner) lies on the whole screen, in the display's own pixels: for a
    // point picked on the screen to be clicked where it was picked. Nothing
    // where this backend has no screen to read.
    virtual std::optional<ScreenPoint> primary_corner() { return std::nullopt; }

    // Whether the cursor can be read at all on this desktop (a Wayland
    // client cannot read the global cursor): without it the failsafes
    // cannot work, and a run with one on says so.
    virtual bool reads_cursor() const noexcept { return true; }

    // What this backend offers here (see InputFacts).
    virtual InputFacts facts() const { return {}; }
};

}  // namespace strikeloom
