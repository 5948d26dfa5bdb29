// One connection to the X server, owned by one thread (the watcher's key
// reader, a run's injector, a run's cursor probe). Closed when destroyed.
#pragma once

#include <X11/Xlib.h>

#include <mutex>
#include <utility>

namespace strikeloom::x11 {

// The exit status of a process whose X server went away.
inline constexpr int kServerLostStatus = 1;

class Connection {
public:
    // Connects to the display named by DISPLAY; an empty connection when
    // that fails. When a connection breaks (the server has gone), the
    // process says so on standard error and ends with kServerLostStatus,
    // releasing nothing: there is nothing left to release it on.
    static Connection open();

    Connection() = default;
    ~Connection() { reset(); }
    Connection(Connection&& other) noexcept : display_(std::exchange(other.display_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            reset();
            display_ = std::exchange(other.display_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Held while the calling thread sets up an extension that cannot be set
    // up as a connection opens (XInput, whose version a connection announces
    // once): no connection opens or closes meanwhile.
    [[nodiscard]] static std::unique_lock<std::mutex> setting_up();

    Display* get() const noexcept { return display_; }
    explicit operator bool() const noexcept { return display_ != nullptr; }
    Window root() const { return DefaultRootWindow(display_); }

    void reset() noexcept;

private:
    explicit Connection(Display* display) : display_(display) {}
    Display* display_ = nullptr;
};

// Whether the server offers what the x11 backend needs (XTest).
bool has_xtest(Display* display);

}  // namespace strikeloom::x11
