// A window that counts the button and key events that reach it, for tests
// and benchmarks: either over the whole screen with the keyboard focus, or
// over one area of the screen, leaving the focus where it is.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace strikeloom::testing {

inline std::int64_t monotonic_now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct SeenEvent {
    int type;                  // ButtonPress, ButtonRelease, KeyPress, KeyRelease
    unsigned int detail;       // button number or keycode
    unsigned int state;        // modifier and button state before the event
    KeySym keysym;             // for keys: what the event types, with its modifiers
    std::int64_t received_ns;  // monotonic, when the listener read it
    int x_root;                // for buttons: where the pointer was on the screen
    int y_root;
};

class Listener {
public:
    // The whole screen of $DISPLAY, with the keyboard focus.
    Listener() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        const int screen = DefaultScreen(display_);
        open(0, 0, static_cast<unsigned>(DisplayWidth(display_, screen)),
             static_cast<unsigned>(DisplayHeight(display_, screen)));
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // One area of this display's screen, above every other window and
    // unmanaged: clicks at the pointer reach it while another window keeps
    // the keyboard (key events then go to that window, not here).
    Listener(const char* display_name, int x, int y, unsigned width, unsigned height) {
        display_ = XOpenDisplay(display_name);
        if (display_ == nullptr) return;
        open(x, y, width, height);
        XSync(display_, False);
    }
    ~Listener() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    Display* display() const { return display_; }
    Window window() const { return window_; }

    // Reads what has arrived, waiting up to `wait_ns` for the first event
    // and then until `done` holds or `wait_ns` passes without news.
    void collect(std::vector<SeenEvent>& into, std::int64_t wait_ns,
                 const std::function<bool(const std::vector<SeenEvent>&)>& done = nullptr) {
        std::int64_t quiet_until = monotonic_now_ns() + wait_ns;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (record(event, into)) quiet_until = monotonic_now_ns() + wait_ns;
            }
            if (done && done(into)) return;
            const std::int64_t left = quiet_until - monotonic_now_ns();
            if (left <= 0) return;
            wait_readable(left);
        }
    }

    // Reads what arrives until `done` holds, however long that takes.
    void collect_until(std::vector<SeenEvent>& into, const std::function<bool(const std::vector<SeenEvent>&)>& done) {
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                record(event, into);
            }
            if (done(into)) return;
            wait_readable(100'000'000);
        }
    }

    // Reads what arrives until `done` holds or `limit_ns` passes; whether
    // it held.
    bool collect_within(std::vector<SeenEvent>& into, std::int64_t limit_ns, const std::function<bool()>& done) {
        const std::int64_t deadline = monotonic_now_ns() + limit_ns;
        while (!done()) {
            if (monotonic_now_ns() > deadline) return false;
            collect(into, 20'000'000, [&](const std::vector<SeenEvent>&) { return done(); });
        }
        return true;
    }

    // Blocks until an event can be read or `ns` passed.
    void wait_readable(std::int64_t ns) {
        const int fd = ConnectionNumber(display_);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{static_cast<time_t>(ns / 1'000'000'000), static_cast<suseconds_t>((ns % 1'000'000'000) / 1000)};
        select(fd + 1, &set, nullptr, nullptr, &tv);
    }

    // Records one button or key event; false for anything else.
    bool record(XEvent& event, std::vector<SeenEvent>& into) {
        const std::int64_t at = monotonic_now_ns();
        switch (event.type) {
        case ButtonPress:
        case ButtonRelease:
            into.push_back({event.type, event.xbutton.button, event.xbutton.state, NoSymbol, at, event.xbutton.x_root,
                            event.xbutton.y_root});
            return true;
        case KeyPress:
        case KeyRelease: {
            char text[8];
            KeySym sym = NoSymbol;
            XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
            into.push_back({event.type, event.xkey.keycode, event.xkey.state, sym, at, 0, 0});
            return true;
        }
        default:
            return false;
        }
    }

private:
    void open(int x, int y, unsigned width, unsigned height) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask |
                                StructureNotifyMask;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(display_, window_);
        for (;;) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify && event.xmap.window == window_) break;
        }
    }

    Display* display_ = nullptr;
    Window window_ = 0;
};

inline int count_of(const std::vector<SeenEvent>& events, int type, unsigned int detail) {
    int n = 0;
    for (const SeenEvent& e : events) n += (e.type == type && e.detail == detail) ? 1 : 0;
    return n;
}

}  // namespace strikeloom::testing
