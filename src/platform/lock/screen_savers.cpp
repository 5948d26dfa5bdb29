#include "platform/lock/screen_savers.h"

#include <utility>

namespace strikeloom::lock {
namespace {

struct Name {
    const char* name;
    const char* path;
    const char* interface;
};

// KDE serves the first at /ScreenSaver as well; GNOME's shell the second
// (its org.freedesktop.ScreenSaver answers only inhibitions).
constexpr Name kNames[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};
constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];
constexpr int kCallTimeoutMs = 5000;

}  // namespace

struct ScreenSavers::Service {
    ScreenSavers* owner = nullptr;
    const Name* name = nullptr;
    guint watch = 0;
    guint signal = 0;  // while the name has an owner
    bool active = false;

    void set(bool now) {
        active = now;
        owner->report();
    }

    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
        gboolean active = FALSE;
        g_variant_get(parameters, "(b)", &active);
        static_cast<Service*>(data)->set(active != FALSE);
    }

    static void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply == nullptr) {
            // Cancelled (the watch is gone), or a service that does not
            // tell (one that only takes inhibitions): nothing to learn.
            g_error_free(error);
            return;
        }
        gboolean active = FALSE;
        g_variant_get(reply, "(b)", &active);
        g_variant_unref(reply);
        auto* service = static_cast<Service*>(data);
        if (service->signal != 0) service->set(active != FALSE);
    }

    // Only the name's owner is listened to: anyone on the bus may send a
    // signal that looks like its own.
    static void on_appeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer data) {
        auto* service = static_cast<Service*>(data);
        if (service->signal != 0) g_dbus_connection_signal_unsubscribe(bus, service->signal);
        service->signal = g_dbus_connection_signal_subscribe(bus, owner, service->name->interface, "ActiveChanged",
                                                             service->name->path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                             on_signal, service, nullptr);
        g_dbus_connection_call(bus, owner, service->name->path, service->name->interface, "GetActive", nullptr,
                               G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                               service->owner->cancellable_, on_reply, service);
    }

    static void on_vanished(GDBusConnection* bus, const gchar*, gpointer data) {
        auto* service = static_cast<Service*>(data);
        if (service->signal != 0) g_dbus_connection_signal_unsubscribe(bus, service->signal);
        service->signal = 0;
        service->set(false);
    }
};

ScreenSavers::ScreenSavers(GDBusConnection* bus, std::function<void(bool)> on_change)
    : bus_(bus),
      on_change_(std::move(on_change)),
      cancellable_(g_cancellable_new()),
      services_(std::make_unique<Service[]>(kCount)) {
    for (std::size_t i = 0; i < kCount; ++i) {
        Service& s = services_[i];
        s.owner = this;
        s.name = &kNames[i];
        s.watch = g_bus_watch_name_on_connection(bus_, s.name->name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                 Service::on_appeared, Service::on_vanished, &s, nullptr);
    }
}

ScreenSavers::~ScreenSavers() {
    g_cancellable_cancel(cancellable_);
    for (std::size_t i = 0; i < kCount; ++i) {
        Service& s = services_[i];
        if (s.watch != 0) g_bus_unwatch_name(s.watch);
        if (s.signal != 0) g_dbus_connection_signal_unsubscribe(bus_, s.signal);
    }
    g_object_unref(cancellable_);
}

void ScreenSavers::report() {
    bool any = false;
    for (std::size_t i = 0; i < kCount; ++i) any = any || services_[i].active;
    on_change_(any);
}

}  // namespace strikeloom::lock
