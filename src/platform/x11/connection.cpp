#include "platform/x11/connection.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace strikeloom::x11 {
namespace {

// Xlib calls this when a connection breaks, also one still being opened:
// the server has gone (or closed this client). Whatever the runs held there
// went with the server, and no other connection to it can release anything:
// end at once, saying why. (Xlib's own handler ends with exit(), which runs
// the finalisers under threads that are still inside the library.) A
// program with a window connection of its own puts its handler before this
// one for that connection.
int end_with_the_server(Display* display) {
    std::fprintf(stderr, "%s: the connection to the X server %s was lost; ending\n", program_invocation_short_name,
                 DisplayString(display));
    std::fflush(stderr);
    _exit(kServerLostStatus);
}

// Held while a connection opens, with the extensions it may use, or
// closes. XInitThreads makes each connection safe for threads, not the
// setting up of several at once: the libraries' shared state (the lists of
// displays their extensions keep) broke the heap now and then when a run
// opened its connections while the hotkey watcher still set up its own.
std::mutex& opening() {
    static std::mutex mutex;
    return mutex;
}

// Sets up on `display` the extensions the backend uses, so that no thread
// sets one up later beside another thread's opening. (XInput is set up where
// it is used, under setting_up(): a connection announces its version once.)
void set_up_extensions(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    XTestQueryExtension(display, &event, &error, &major, &minor);
    XRRQueryExtension(display, &event, &error);
    XScreenSaverQueryExtension(display, &event, &error);
}

}  // namespace

Connection Connection::open() {
    // Connections are per thread, but one process may still hold several
    // (the window's, the watcher's, a run's); make Xlib safe for that.
    static std::once_flag threads;
    std::call_once(threads, [] {
        XInitThreads();
        XSetIOErrorHandler(end_with_the_server);
    });
    const std::lock_guard lock(opening());
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return {};
    set_up_extensions(display);
    return Connection(display);
}

std::unique_lock<std::mutex> Connection::setting_up() { return std::unique_lock(opening()); }

void Connection::reset() noexcept {
    if (display_ == nullptr) return;
    const std::lock_guard lock(opening());
    XCloseDisplay(std::exchange(display_, nullptr));
}

bool has_xtest(Display* display) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &event_base, &error_base, &major, &minor) == True;
}

}  // namespace strikeloom::x11
