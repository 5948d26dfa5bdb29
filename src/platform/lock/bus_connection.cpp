#include "platform/lock/bus_connection.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace strikeloom::lock {
namespace {

Bus connect(const std::string& address) {
    if (address.empty()) return nullptr;
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(),
                                                                  static_cast<GDBusConnectionFlags>(
                                                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                                  nullptr, nullptr, &error);
    if (error != nullptr) {
        g_debug("the lock watch cannot reach the bus at %s: %s", address.c_str(), error->message);
        g_error_free(error);
        return nullptr;
    }
    // The watch ends its connection itself; the process goes on without it.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    return Bus(bus);
}

std::string socket_address(const std::string& path) {
    return access(path.c_str(), F_OK) == 0 ? "unix:path=" + path : std::string();
}

}  // namespace

Bus connect_session_bus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return connect(address);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return nullptr;
    return connect(socket_address(std::string(runtime) + "/bus"));
}

Bus connect_system_bus() {
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return connect(address);
    }
    return connect(socket_address("/run/dbus/system_bus_socket"));
}

}  // namespace strikeloom::lock
