// A private connection to the session or the system bus for the lock
// watch, so that its subscriptions and calls stay its own. Never starts a
// bus: without one (no address, no socket) there is no connection.
#pragma once

#include <gio/gio.h>

#include <memory>

namespace strikeloom::lock {

struct Unref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
using Bus = std::unique_ptr<GDBusConnection, Unref>;

// The session bus: DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus.
Bus connect_session_bus();
// The system bus: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
Bus connect_system_bus();

}  // namespace strikeloom::lock
