/*
 * Runs a system tray on a thread of its own, which opens its own X connection, takes the tray
 * selection and then serves dock requests until told to stop. The constructor starts that thread
 * and waits for it to report success or failure, so callers check ready() before starting a
 * client. Each docked window is recorded in icons_ under mutex_, which wakes a caller waiting in
 * icon(); stop_ and ready_ are atomics, read without the lock.
 */
#include "app/support/x_tray.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace strikeloom::testing {
namespace {

constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;

}  // namespace

XTray::XTray(const std::string& display) : display_(display) {
    // Started in the body, not the initializer list: thread_ is declared before the flags, mutex
    // and condition variable that serve() uses, and these must exist first.
    thread_ = std::thread([this] { serve(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready_ && std::chrono::steady_clock::now() < deadline && !stop_) {
        std::unique_lock lock(mutex_);
        // ready_ and stop_ change without mutex_ held, so a notification can slip in before this
        // wait begins; waking every 20 ms bounds the delay that costs.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

XTray::~XTray() {
    // An idle serve() sees this within about 50 ms, the limit of its poll, so the join is short.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::optional<Geometry> XTray::icon(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return !icons_.empty(); })) return std::nullopt;
    // The answer is constant because serve() puts each icon at the tray's origin and resizes it to
    // kIconSize: 24 by 24 at (1000, 0).
    return Geometry{kX, kY, kIconSize, kIconSize};
}

void XTray::serve() {
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) {
        stop_ = true;
        return;
    }
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    // Keeps a window manager from placing or framing the tray, which would make the fixed position
    // reported by icon() wrong.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window tray = XCreateWindow(display, root, kX, kY, 4 * kIconSize, kIconSize, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, tray);
    const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom xembed = XInternAtom(display, "_XEMBED", False);
    const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
    // Xlib takes format 32 property data as an array of long, even where long has 64 bits.
    const long horizontal = 0;
    XChangeProperty(display, tray, orientation, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&horizontal), 1);
    XSetSelectionOwner(display, selection, tray, CurrentTime);
    // Tells the clients already waiting that a tray is there.
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(tray);
    XSendEvent(display, root, False, StructureNotifyMask, &manager);
    XSync(display, False);
    // Ownership is read back from the server, since XSetSelectionOwner itself reports no failure.
    ready_ = XGetSelectionOwner(display, selection) == tray;
    changed_.notify_all();

    while (!stop_) {
        // Xlib may already hold events it has read from the socket, and poll() would not wake for
        // those, so its queue is checked first.
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != opcode ||
            event.xclient.data.l[1] != kRequestDock) {
            continue;
        }
        const auto icon = static_cast<Window>(event.xclient.data.l[2]);
        // The tray holds one icon: a client may replace its icon's window
        // (it docks again when it sees the tray's MANAGER message), and the
        // newest takes the first place.
        XReparentWindow(display, icon, tray, 0, 0);
        XResizeWindow(display, icon, kIconSize, kIconSize);
        XMapRaised(display, icon);
        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon;
        notify.xclient.message_type = xembed;
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = kEmbeddedNotify;
        notify.xclient.data.l[3] = static_cast<long>(tray);
        XSendEvent(display, icon, False, NoEventMask, &notify);
        XSync(display, False);
        {
            // Recorded only after the XSync above, so the server has handled the reparenting,
            // resizing and mapping before icon() returns.
            const std::lock_guard lock(mutex_);
            icons_.push_back(icon);
        }
        changed_.notify_all();
    }
    // Takes any icon windows still inside it along, and leaves the selection without an owner.
    XDestroyWindow(display, tray);
    XCloseDisplay(display);
}

}  // namespace strikeloom::testing
