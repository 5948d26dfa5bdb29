/*
 * Plays the desktop panel for tray icon tests: it requests the StatusNotifierWatcher name on a
 * given bus, then reads and clicks the item that registers there. One thread, in serve(), runs a
 * main loop that answers the program's calls and records its signals, while the test's thread
 * makes blocking calls to the item over a second connection, client_. The two threads share the
 * item's name, the signals and the flags under mutex_, and changed_ wakes whoever waits for them.
 * Calls to the item fail until one has registered, so a test waits in item() first.
 */
#include "app/support/panel_watcher.h"

#include <algorithm>

namespace strikeloom::testing {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";

// GDBus checks incoming calls against this description, so on_call() and on_get() see only members
// declared here, with these argument types.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" name="service" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" name="service" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)xml";

}  // namespace

// Returns once serve() has finished its set-up, whether or not it got the name. If the client
// connection fails, no thread starts, and item() and host_asked() run to their timeouts.
PanelWatcher::PanelWatcher(const std::string& bus_address, bool host) : address_(bus_address), host_(host) {
    client_ = g_dbus_connection_new_for_address_sync(address_.c_str(),
                                                     static_cast<GDBusConnectionFlags>(
                                                         G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                     nullptr, nullptr, nullptr);
    if (!client_) return;
    thread_ = std::thread([this] { serve(); });
    std::unique_lock lock(mutex_);
    // started_ is set under mutex_ after context_ and loop_, so the destructor can read both once
    // this wait ends.
    changed_.wait(lock, [this] { return started_; });
}

PanelWatcher::~PanelWatcher() {
    if (thread_.joinable()) {
        // serve() holds the context from its push on, so the quit is queued for that thread.
        // Quitting the loop directly from here could come before g_main_loop_run() and be lost,
        // and join() would then hang.
        g_main_context_invoke(
            context_,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        thread_.join();
    }
    if (client_) g_object_unref(client_);
}

void PanelWatcher::serve() {
    context_ = g_main_context_new();
    // GDBus delivers calls and signals to the context that is the thread's default when the object
    // is registered or the signal subscribed, so this comes before both.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    bus_ = g_dbus_connection_new_for_address_sync(address_.c_str(),
                                                  static_cast<GDBusConnectionFlags>(
                                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                  nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static constexpr GDBusInterfaceVTable kVtable = {&PanelWatcher::on_call, &PanelWatcher::on_get, nullptr, {}};
    bool owned = false;
    if (bus_ && node) {
        // The object and the subscriptions precede the name request, so a program that sees the
        // name appear finds the object there and its first signals are recorded.
        g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", node->interfaces[0], &kVtable, this, nullptr,
                                          nullptr);
        const auto on_signal = +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                   GVariant*, gpointer self) {
            auto* watcher = static_cast<PanelWatcher*>(self);
            const std::lock_guard lock(watcher->mutex_);
            watcher->signals_.emplace_back(signal);
            watcher->changed_.notify_all();
        };
        // The null sender matches every connection: signals are recorded by name alone, even
        // before an item has registered.
        for (const char* interface : {kItem, kMenu}) {
            g_dbus_connection_signal_subscribe(bus_, nullptr, interface, nullptr, nullptr, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
        }
        GVariant* answer = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus", "RequestName",
                                                       g_variant_new("(su)", kWatcher, 4u), G_VARIANT_TYPE("(u)"),
                                                       G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (answer) {
            guint32 result = 0;
            g_variant_get(answer, "(u)", &result);
            // Any other reply, or none, counts as not owning the name.
            owned = result == 1;
            g_variant_unref(answer);
        }
    }
    if (node) g_dbus_node_info_unref(node);
    {
        const std::lock_guard lock(mutex_);
        owned_ = owned;
        started_ = true;
    }
    changed_.notify_all();
    g_main_loop_run(loop_);
    // With the loop stopped, nothing dispatches callbacks on this object any more; closing the
    // connection also gives up the name on the bus.
    if (bus_) {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
}

// Runs on the serving thread. The first item to register is kept and later ones are ignored; a
// host's registration is only acknowledged. Both methods get an empty reply, without which the
// caller would wait for its timeout.
void PanelWatcher::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* watcher = static_cast<PanelWatcher*>(self);
    if (std::string(method) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        const std::lock_guard lock(watcher->mutex_);
        if (!watcher->item_) watcher->item_ = service;
        watcher->changed_.notify_all();
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Also notes in asked_ that the program looked for a host. RegisteredStatusNotifierItems is the
// case left for the end: an empty array until an item registers, then that one name.
GVariant* PanelWatcher::on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                               GError**, gpointer self) {
    auto* watcher = static_cast<PanelWatcher*>(self);
    const std::string name = property;
    const std::lock_guard lock(watcher->mutex_);
    if (name == "IsStatusNotifierHostRegistered") {
        watcher->asked_ = true;
        watcher->changed_.notify_all();
        return g_variant_new_boolean(watcher->host_);
    }
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    const char* items[] = {watcher->item_ ? watcher->item_->c_str() : nullptr, nullptr};
    return g_variant_new_strv(items, watcher->item_ ? 1 : 0);
}

// Returns as soon as an item is registered, or nothing when the timeout passes first; a timeout of
// zero just looks, as call() does.
std::optional<std::string> PanelWatcher::item(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return item_.has_value(); });
    return item_;
}

bool PanelWatcher::host_asked(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return asked_; });
}

// Counts from the start, not from the last call, so one action's signals are the difference
// between the counts before and after it.
int PanelWatcher::signals_of(const std::string& name) {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(signals_.begin(), signals_.end(), name));
}

// Waits at most ten seconds for the item's reply, which the caller must unreference. Null when no
// item has registered, on an error, or when the reply is not of reply_type.
GVariant* PanelWatcher::call(const std::string& path, const char* interface, const char* method, GVariant* args,
                             const char* reply_type) {
    const std::optional<std::string> name = item(std::chrono::milliseconds(0));
    if (!name) {
        // The D-Bus call would have consumed floating args; sinking and dropping them here spares
        // callers a separate clean-up.
        if (args) g_variant_unref(g_variant_ref_sink(args));
        return nullptr;
    }
    return g_dbus_connection_call_sync(client_, name->c_str(), path.c_str(), interface, method, args,
                                       reply_type ? G_VARIANT_TYPE(reply_type) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                                       10'000, nullptr, nullptr);
}

// Get replies with (v); the value inside is returned with a reference of its own, which the caller
// drops.
GVariant* PanelWatcher::property(const std::string& name) {
    GVariant* answer = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", kItem, name.c_str()), "(v)");
    if (!answer) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(answer, "(v)", &value);
    g_variant_unref(answer);
    return value;
}

std::string PanelWatcher::string_property(const std::string& name) {
    GVariant* value = property(name);
    if (!value) return "";
    // A value of another type, an object path for one, gives an empty string just as a missing
    // property does.
    std::string out = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
    g_variant_unref(value);
    return out;
}

std::string PanelWatcher::tooltip_text() {
    GVariant* tooltip = property("ToolTip");
    if (!tooltip) return "";
    const gchar* text = "";
    g_variant_get(tooltip, "(&s@a(iiay)&s&s)", nullptr, nullptr, nullptr, &text);
    // Copied while the tooltip is alive, because &s lends a pointer into it.
    std::string out = text;
    g_variant_unref(tooltip);
    return out;
}

std::vector<unsigned char> PanelWatcher::first_pixmap() {
    GVariant* pixmaps = property("IconPixmap");
    std::vector<unsigned char> out;
    if (!pixmaps) return out;
    if (g_variant_n_children(pixmaps) > 0) {
        GVariant* first = g_variant_get_child_value(pixmaps, 0);
        // Each pixmap is two integers and then its bytes, hence child 2.
        GVariant* bytes = g_variant_get_child_value(first, 2);
        gsize size = 0;
        const auto* data = static_cast<const unsigned char*>(g_variant_get_fixed_array(bytes, &size, 1));
        // The bytes belong to the variant, so they are copied before its references go.
        out.assign(data, data + size);
        g_variant_unref(bytes);
        g_variant_unref(first);
    }
    g_variant_unref(pixmaps);
    return out;
}

// Takes two calls: the item's Menu property gives the object path, and GetLayout there gives the
// tree. Only the root's direct children become entries, and their ids are what click() takes.
// Empty when either call fails.
std::vector<MenuEntry> PanelWatcher::menu() {
    std::vector<MenuEntry> entries;
    GVariant* path = property("Menu");
    if (!path) return entries;
    const std::string menu_path = g_variant_get_string(path, nullptr);
    g_variant_unref(path);
    GVariant* answer = call(menu_path, kMenu, "GetLayout",
                            g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))");
    if (!answer) return entries;
    // The reply is a number and the root's layout; the layout is an id, properties and children,
    // so the children are child 2 of child 1.
    GVariant* layout = g_variant_get_child_value(answer, 1);
    GVariant* children = g_variant_get_child_value(layout, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        MenuEntry entry;
        GVariant* props = nullptr;
        g_variant_get(child, "(i@a{sv}av)", &entry.id, &props, nullptr);
        const gchar* label = nullptr;
        // A property the menu leaves out keeps MenuEntry's own default.
        if (g_variant_lookup(props, "label", "&s", &label)) entry.label = label;
        gboolean enabled = TRUE;
        if (g_variant_lookup(props, "enabled", "b", &enabled)) entry.enabled = enabled;
        entries.push_back(entry);
        g_variant_unref(props);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(layout);
    g_variant_unref(answer);
    return entries;
}

// True means that the menu answered the event, not that its action has finished.
bool PanelWatcher::click(int id) {
    GVariant* path = property("Menu");
    if (!path) return false;
    const std::string menu_path = g_variant_get_string(path, nullptr);
    g_variant_unref(path);
    GVariant* answer =
        call(menu_path, kMenu, "Event", g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr);
    if (!answer) return false;
    g_variant_unref(answer);
    return true;
}

// The method must take two integers, both sent as 0. False covers no item, an error reply and a
// timeout alike.
bool PanelWatcher::call_item(const char* method) {
    GVariant* answer = call("/StatusNotifierItem", kItem, method, g_variant_new("(ii)", 0, 0), nullptr);
    if (!answer) return false;
    g_variant_unref(answer);
    return true;
}

}  // namespace strikeloom::testing
