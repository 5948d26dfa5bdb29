// A stand-in for what tells a desktop session that its screen is locked,
// on buses of the test's own: a screen saver (org.freedesktop.ScreenSaver:
// GetActive, ActiveChanged) on the session bus and logind
// (org.freedesktop.login1: GetSession, the session's Id, LockedHint and
// Active with PropertiesChanged) on the bus that stands for the system bus.
//
//   lock-stand-in [--session ADDRESS] [--system ADDRESS]
//
// It prints "ready" once it owns its names, then reads one command a line
// and answers each with "ok" once the change is sent:
//   screensaver on|off    the screen saver's active state
//   locked on|off         the session's LockedHint
//   active on|off         the session's Active
// It ends at the end of its input.
#include <gio/gio.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kSaverXml = R"(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="GetActive"><arg type="b" direction="out"/></method>
    <signal name="ActiveChanged"><arg type="b"/></signal>
  </interface>
</node>)";

// The order matters: main() registers these interfaces by position, the Manager as 0 and the
// Session as 1.
constexpr const char* kLoginXml = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <property name="Id" type="s" access="read"/>
    <property name="LockedHint" type="b" access="read"/>
    <property name="Active" type="b" access="read"/>
  </interface>
</node>)";

constexpr const char* kSaverPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";
// Serves the same properties as kSessionPath, but session_changed() signals from kSessionPath
// alone, the path that GetSession returns.
constexpr const char* kAutoPath = "/org/freedesktop/login1/session/auto";

// The state that all the callbacks share through their `data` pointer. They run on the main loop's
// thread, so it needs no lock. A null connection means that bus was not given or could not be
// reached, and its commands are then refused.
struct StandIn {
    GMainLoop* loop = nullptr;
    GDBusConnection* session = nullptr;
    GDBusConnection* system = nullptr;
    int names_wanted = 0;
    int names_owned = 0;
    bool saver_active = false;
    bool locked = false;
    bool active = true;
    std::string input;
};

// Returns null after printing the reason. The message bus flag makes GIO register with the bus
// daemon and get a unique name; without it the connection would be treated as one to a single
// peer, where no names can be owned.
GDBusConnection* connect(const char* address) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address,
                                                                  static_cast<GDBusConnectionFlags>(
                                                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                                  nullptr, nullptr, &error);
    if (bus == nullptr) {
        std::fprintf(stderr, "lock-stand-in: %s\n", error->message);
        g_error_free(error);
    }
    return bus;
}

// The reply is a tuple even for one value, hence "(b)". GDBus itself refuses methods that
// kSaverXml does not declare, so they do not get here.
void saver_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                GDBusMethodInvocation* invocation, gpointer data) {
    const auto* self = static_cast<StandIn*>(data);
    if (std::strcmp(method, "GetActive") == 0) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", self->saver_active));
    }
}

void login_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
                GDBusMethodInvocation* invocation, gpointer) {
    if (std::strcmp(method, "GetSession") != 0) return;
    const gchar* id = nullptr;
    // "&s" borrows the string from `parameters` without copying it, so it must not be freed.
    g_variant_get(parameters, "(&s)", &id);
    // The one known id is "c1"; even "auto" is refused here, although an object exists at
    // kAutoPath.
    if (std::strcmp(id, "c1") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.login1.NoSuchSession",
                                                   "no such session");
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kSessionPath));
}

// GDBus calls this for both Get and GetAll, so a client that asks reads the flags as the last
// command left them.
GVariant* session_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                           gpointer data) {
    const auto* self = static_cast<StandIn*>(data);
    if (std::strcmp(name, "Id") == 0) return g_variant_new_string("c1");
    if (std::strcmp(name, "LockedHint") == 0) return g_variant_new_boolean(self->locked);
    if (std::strcmp(name, "Active") == 0) return g_variant_new_boolean(self->active);
    return nullptr;
}

void register_object(GDBusConnection* bus, const char* xml, int interface, const char* path,
                     const GDBusInterfaceVTable* vtable, StandIn* self) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    // The registration takes its own reference to the interface description, so the node can be
    // released right after. `self` is kept as a bare pointer and has to outlive the main loop.
    g_dbus_connection_register_object(bus, path, node->interfaces[interface], vtable, self, nullptr, nullptr);
    g_dbus_node_info_unref(node);
}

void owned(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<StandIn*>(data);
    // With both buses in use names_wanted is 2, and "ready" comes with the second name. The
    // callbacks run only inside the main loop, by which time main() has finished counting.
    if (++self->names_owned == self->names_wanted) {
        std::printf("ready\n");
        std::fflush(stdout);
    }
}

// Called when the name belongs to someone else, and also when the connection closes later, so the
// process does not outlive its bus.
void lost(GDBusConnection*, const gchar* name, gpointer data) {
    std::fprintf(stderr, "lock-stand-in: could not own %s\n", name);
    g_main_loop_quit(static_cast<StandIn*>(data)->loop);
}

// GDBus does not announce property changes by itself, so the standard signal is built by hand: the
// interface, the changed values, and the names of invalidated properties. For `locked on` it
// carries {"LockedHint": true} and an empty list.
void session_changed(StandIn* self, const char* property, bool value) {
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", property, g_variant_new_boolean(value));
    // "^as" reads a null-terminated array, so this is the empty list.
    const gchar* none[] = {nullptr};
    g_dbus_connection_emit_signal(self->system, nullptr, kSessionPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}^as)", "org.freedesktop.login1.Session", &changed, none),
                                  nullptr);
}

// Splits at the first space: "locked on" gives "locked" and true. Anything but exactly "on" after
// it, or no space at all, means off. An unknown word, or one for a bus that is not connected, is
// answered with "error:" and changes nothing.
void command(StandIn* self, std::string_view line) {
    const auto space = line.find(' ');
    const std::string_view what = line.substr(0, space);
    const bool on = space != std::string_view::npos && line.substr(space + 1) == "on";
    if (what == "screensaver" && self->session != nullptr) {
        self->saver_active = on;
        g_dbus_connection_emit_signal(self->session, nullptr, kSaverPath, "org.freedesktop.ScreenSaver",
                                      "ActiveChanged", g_variant_new("(b)", on), nullptr);
    } else if (what == "locked" && self->system != nullptr) {
        self->locked = on;
        session_changed(self, "LockedHint", on);
    } else if (what == "active" && self->system != nullptr) {
        self->active = on;
        session_changed(self, "Active", on);
    } else {
        std::printf("error: %.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
        return;
    }
    // Emitting a signal only queues it. The flush waits until it is written out, so that "ok" is
    // not printed ahead of it; whether a client has handled it by then is not known.
    for (GDBusConnection* bus : {self->session, self->system}) {
        if (bus != nullptr) g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    std::printf("ok\n");
    std::fflush(stdout);
}

gboolean on_input(gint fd, GIOCondition, gpointer data) {
    auto* self = static_cast<StandIn*>(data);
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // 0 is the end of the input and a negative value a failed read; both end the program, and an
    // unfinished last line is dropped.
    if (n <= 0) {
        g_main_loop_quit(self->loop);
        return G_SOURCE_REMOVE;
    }
    self->input.append(buffer, static_cast<std::size_t>(n));
    // A read may end in mid-line or bring several lines: "locked on\nact" runs the first command
    // and keeps "act" until the rest arrives.
    for (auto end = self->input.find('\n'); end != std::string::npos; end = self->input.find('\n')) {
        command(self, std::string_view(self->input).substr(0, end));
        // Only after command() has returned, as its `line` is a view into this string.
        self->input.erase(0, end + 1);
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    StandIn self;
    self.loop = g_main_loop_new(nullptr, FALSE);
    // Takes options in pairs; a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--session") self.session = connect(argv[i + 1]);
        if (option == "--system") self.system = connect(argv[i + 1]);
    }
    if (self.session == nullptr && self.system == nullptr) {
        std::fprintf(stderr, "usage: lock-stand-in [--session ADDRESS] [--system ADDRESS]\n");
        return 2;
    }
    static const GDBusInterfaceVTable saver{saver_call, nullptr, nullptr, {}};
    static const GDBusInterfaceVTable manager{login_call, nullptr, nullptr, {}};
    static const GDBusInterfaceVTable session{nullptr, session_property, nullptr, {}};
    if (self.session != nullptr) {
        // Objects are registered before the name is requested, so a client that sees the name
        // appear can call them at once.
        register_object(self.session, kSaverXml, 0, kSaverPath, &saver, &self);
        ++self.names_wanted;
        g_bus_own_name_on_connection(self.session, "org.freedesktop.ScreenSaver", G_BUS_NAME_OWNER_FLAGS_NONE, owned,
                                     lost, &self, nullptr);
    }
    if (self.system != nullptr) {
        register_object(self.system, kLoginXml, 0, kManagerPath, &manager, &self);
        register_object(self.system, kLoginXml, 1, kSessionPath, &session, &self);
        register_object(self.system, kLoginXml, 1, kAutoPath, &session, &self);
        ++self.names_wanted;
        g_bus_own_name_on_connection(self.system, "org.freedesktop.login1", G_BUS_NAME_OWNER_FLAGS_NONE, owned, lost,
                                     &self, nullptr);
    }
    g_unix_fd_add(STDIN_FILENO, G_IO_IN, on_input, &self);
    g_main_loop_run(self.loop);
    return 0;
}
