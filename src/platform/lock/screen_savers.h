// The screen savers on the session bus that desktops offer (GNOME, KDE,
// XFCE, light-locker and others): each one's GetActive when it appears, then
// its ActiveChanged, taken only from the connection that owns its name.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>

namespace strikeloom::lock {

class ScreenSavers {
public:
    // `on_change(active)`: whether any of them is active now. Callbacks come
    // on the thread whose main context was the default one here.
    ScreenSavers(GDBusConnection* bus, std::function<void(bool)> on_change);
    ~ScreenSavers();
    ScreenSavers(const ScreenSavers&) = delete;
    ScreenSavers& operator=(const ScreenSavers&) = delete;

    struct Service;

private:
    void report();

    GDBusConnection* bus_;
    std::function<void(bool)> on_change_;
    GCancellable* cancellable_;
    std::unique_ptr<Service[]> services_;
};

}  // namespace strikeloom::lock
