// Sends a storm of the running program's actions over the session bus, as
// fast as the bus takes them, without waiting for a single answer:
//   dbus_storm ACTION COUNT
// (ACTION: toggle, start or stop), then waits until every call has left.
// dbus_storm_bench.py measures what the storm leaves in the program.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dbus_storm ACTION COUNT\n");
        return 2;
    }
    const std::string action = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "dbus_storm: no session bus: %s\n", error->message);
        return 1;
    }
    for (long i = 0; i < count; ++i) {
        GDBusMessage* call = g_dbus_message_new_method_call("app.strikeloom.Strikeloom", "/app/strikeloom/Strikeloom",
                                                            "org.gtk.Actions", "Activate");
        g_dbus_message_set_body(call, g_variant_new("(s@av@a{sv})", action.c_str(),
                                                    g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                                                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
        if (!g_dbus_connection_send_message(bus, call, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, &error)) {
            std::fprintf(stderr, "dbus_storm: call %ld not sent: %s\n", i, error->message);
            return 1;
        }
        g_object_unref(call);
    }
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return 0;
}
