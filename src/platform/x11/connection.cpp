#include "platform/x11/connection.h"

#include <X11/extensions/XTest.h>

#include <mutex>

namespace strikeloom::x11 {
namespace {

// Called when the server connection breaks. Returning (instead of Xlib's
// default exit) leaves the connection marked broken; its later calls do
// nothing, and the thread that owns it goes on until it closes it.
void keep_running(Display*, void*) {}

}  // namespace

Connection Connection::open() {
    // Connections are per thread, but one process may still hold several
    // (the window's, the watcher's, a run's); make Xlib safe for that.
    static std::once_flag threads;
    std::call_once(threads, [] { XInitThreads(); });
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return {};
    XSetIOErrorExitHandler(display, keep_running, nullptr);
    return Connection(display);
}

void Connection::reset() noexcept {
    if (display_ != nullptr) XCloseDisplay(std::exchange(display_, nullptr));
}

bool has_xtest(Display* display) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &event_base, &error_base, &major, &minor) == True;
}

}  // namespace strikeloom::x11
