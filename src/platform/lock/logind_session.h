// This session's LockedHint and Active in logind (org.freedesktop.login1
// on the system bus), read when logind appears and followed through its
// PropertiesChanged, taken only from the connection that owns logind's
// name. The session is XDG_SESSION_ID's, or logind's "auto" one (that of
// the caller, or the user's display session for a program started outside
// it, as desktops start their applications).
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace strikeloom::lock {

class LogindSession {
public:
    // `on_change(locked, inactive)`, on the thread whose main context was
    // the default one here.
    LogindSession(GDBusConnection* bus, std::function<void(bool locked, bool inactive)> on_change);
    ~LogindSession();
    LogindSession(const LogindSession&) = delete;
    LogindSession& operator=(const LogindSession&) = delete;

private:
    static void on_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner, gpointer data);
    static void on_vanished(GDBusConnection* bus, const gchar* name, gpointer data);
    static void on_properties(GDBusConnection* bus, const gchar* sender, const gchar* path, const gchar* interface,
                              const gchar* member, GVariant* parameters, gpointer data);
    void read_properties();
    void take(GVariant* properties);
    void forget();

    GDBusConnection* bus_;
    std::function<void(bool, bool)> on_change_;
    guint watch_ = 0;
    guint signal_ = 0;
    std::string owner_;
    std::string path_;  // the session's object
    bool locked_ = false;
    bool inactive_ = false;
};

}  // namespace strikeloom::lock
