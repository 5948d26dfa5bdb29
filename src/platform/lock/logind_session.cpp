#include "platform/lock/logind_session.h"

#include <cstdlib>
#include <utility>

namespace strikeloom::lock {
namespace {

constexpr const char* kName = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr int kCallTimeoutMs = 5000;

// One call to `owner` on the watch's own thread; the reply, or nothing.
GVariant* call(GDBusConnection* bus, const std::string& owner, const char* path, const char* interface,
               const char* method, GVariant* arguments, const GVariantType* reply_type) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, owner.c_str(), path, interface, method, arguments, reply_type,
                                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (reply == nullptr) {
        g_debug("the lock watch could not ask logind %s: %s", method, error->message);
        g_error_free(error);
    }
    return reply;
}

// The session's object path: XDG_SESSION_ID's session, else the "auto" one's.
std::string session_path(GDBusConnection* bus, const std::string& owner) {
    std::string id;
    if (const char* env = std::getenv("XDG_SESSION_ID"); env != nullptr && *env != '\0') {
        id = env;
    } else if (GVariant* reply = call(bus, owner, "/org/freedesktop/login1/session/auto", kProperties, "Get",
                                      g_variant_new("(ss)", kSession, "Id"), G_VARIANT_TYPE("(v)"))) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) id = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        g_variant_unref(reply);
    }
    if (id.empty()) return {};
    GVariant* reply =
        call(bus, owner, kManagerPath, kManager, "GetSession", g_variant_new("(s)", id.c_str()), G_VARIANT_TYPE("(o)"));
    if (reply == nullptr) return {};
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    std::string found = path;
    g_variant_unref(reply);
    return found;
}

}  // namespace

LogindSession::LogindSession(GDBusConnection* bus, std::function<void(bool, bool)> on_change)
    : bus_(bus), on_change_(std::move(on_change)) {
    watch_ = g_bus_watch_name_on_connection(bus_, kName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_appeared, on_vanished, this,
                                            nullptr);
}

LogindSession::~LogindSession() {
    if (watch_ != 0) g_bus_unwatch_name(watch_);
    if (signal_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signal_);
}

void LogindSession::on_appeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer data) {
    auto* self = static_cast<LogindSession*>(data);
    self->forget();
    self->owner_ = owner;
    self->path_ = session_path(bus, self->owner_);
    if (self->path_.empty()) return;  // not in a session logind knows
    // Only logind's own connection is listened to: anyone on the bus may
    // send a signal that looks like its own.
    self->signal_ = g_dbus_connection_signal_subscribe(bus, owner, kProperties, "PropertiesChanged",
                                                       self->path_.c_str(), kSession, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       on_properties, self, nullptr);
    self->read_properties();
}

void LogindSession::on_vanished(GDBusConnection*, const gchar*, gpointer data) {
    static_cast<LogindSession*>(data)->forget();
}

void LogindSession::on_properties(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    auto* self = static_cast<LogindSession*>(data);
    GVariant* changed = g_variant_get_child_value(parameters, 1);
    GVariant* invalidated = g_variant_get_child_value(parameters, 2);
    self->take(changed);
    // A property named without its value is read again.
    const gchar** names = g_variant_get_strv(invalidated, nullptr);
    bool again = false;
    for (const gchar** n = names; *n != nullptr; ++n) {
        again = again || g_str_equal(*n, "LockedHint") || g_str_equal(*n, "Active");
    }
    g_free(static_cast<gpointer>(names));
    g_variant_unref(invalidated);
    g_variant_unref(changed);
    if (again) self->read_properties();
}

void LogindSession::read_properties() {
    GVariant* reply = call(bus_, owner_, path_.c_str(), kProperties, "GetAll", g_variant_new("(s)", kSession),
                           G_VARIANT_TYPE("(a{sv})"));
    if (reply == nullptr) return;
    GVariant* properties = g_variant_get_child_value(reply, 0);
    take(properties);
    g_variant_unref(properties);
    g_variant_unref(reply);
}

// Takes LockedHint and Active from a dictionary of properties.
void LogindSession::take(GVariant* properties) {
    gboolean value = FALSE;
    bool changed = false;
    if (g_variant_lookup(properties, "LockedHint", "b", &value)) {
        changed = changed || locked_ != (value != FALSE);
        locked_ = value != FALSE;
    }
    if (g_variant_lookup(properties, "Active", "b", &value)) {
        changed = changed || inactive_ != (value == FALSE);
        inactive_ = value == FALSE;
    }
    if (changed) on_change_(locked_, inactive_);
}

// logind has gone (or come back): what it said no longer holds.
void LogindSession::forget() {
    if (signal_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signal_);
    signal_ = 0;
    owner_.clear();
    path_.clear();
    if (locked_ || inactive_) {
        locked_ = false;
        inactive_ = false;
        on_change_(false, false);
    }
}

}  // namespace strikeloom::lock
