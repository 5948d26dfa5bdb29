#include "app/panel/panel_icon.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/panel/panel_images.h"

namespace strikeloom::app {
namespace {

constexpr const char* kInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <method name="ContextMenu"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
    <method name="Activate"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
    <method name="SecondaryActivate"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
    <method name="Scroll"><arg type="i" name="delta" direction="in"/><arg type="s" name="orientation" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg type="s" name="status"/></signal>
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
  </interface>
</node>)xml";

// The sizes offered: a panel picks the nearest and scales it.
constexpr int kSizes[] = {24, 48};

GVariant* pixmap_array(const std::vector<PanelImage>& images) {
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a(iiay)"));
    for (const PanelImage& image : images) {
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image.argb.data(), image.argb.size(), 1);
        g_variant_builder_add(&all, "(ii@ay)", image.width, image.height, bytes);
    }
    return g_variant_builder_end(&all);
}

}  // namespace

std::unique_ptr<PanelIcon> PanelIcon::offer(std::span<const EmbeddedFile> images, PanelActions actions) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_debug("no panel icon: %s", error ? error->message : "no session bus");
        g_clear_error(&error);
        return nullptr;
    }
    std::unique_ptr<PanelIcon> icon(new PanelIcon(bus, images, std::move(actions)));
    g_object_unref(bus);
    return icon;
}

PanelIcon::PanelIcon(GDBusConnection* bus, std::span<const EmbeddedFile> images, PanelActions actions)
    : bus_(share(bus)), actions_(std::move(actions)), menu_(bus, actions_), cancel_(adopt(g_cancellable_new())) {
    for (const int size : kSizes) {
        if (auto idle = panel_pixbuf(images, size, false)) idle_.push_back(argb_of(idle.get()));
        if (auto running = panel_pixbuf(images, size, true)) running_.push_back(argb_of(running.get()));
    }

    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    if (node) {
        static constexpr GDBusInterfaceVTable kVtable = {&PanelIcon::on_call, &PanelIcon::on_get, nullptr, {}};
        registration_ =
            g_dbus_connection_register_object(bus_.get(), kPath, node->interfaces[0], &kVtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
    }
    if (!registration_) return;
    // The name the watcher is told, after the protocol's pattern.
    name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    owner_ = g_bus_own_name_on_connection(bus_.get(), name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr,
                                          nullptr, nullptr, nullptr);
    host_signals_ = g_dbus_connection_signal_subscribe(bus_.get(), kWatcherName, kWatcherName, nullptr, kWatcherPath,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &PanelIcon::on_host_news,
                                                       this, nullptr);
    watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                            &PanelIcon::on_watcher, &PanelIcon::on_watcher_gone, this, nullptr);
}

PanelIcon::~PanelIcon() {
    g_cancellable_cancel(cancel_.get());
    if (watch_) g_bus_unwatch_name(watch_);
    if (host_signals_) g_dbus_connection_signal_unsubscribe(bus_.get(), host_signals_);
    if (owner_) g_bus_unown_name(owner_);
    if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
}

// A watcher is there (at start, or one came): the icon is registered with
// it, and then asks whether a panel reads them.
void PanelIcon::on_watcher(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* icon = static_cast<PanelIcon*>(self);
    icon->watch_answered_ = true;
    icon->watched_ = true;
    g_dbus_connection_call(
        icon->bus_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
        g_variant_new("(s)", icon->name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, icon->cancel_.get(),
        [](GObject* bus, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                g_error_free(error);
                return;
            }
            auto* item = static_cast<PanelIcon*>(data);
            if (answer) {
                g_variant_unref(answer);
                item->registered_ = true;
                item->ask_host();
            } else {
                g_debug("the panel's watcher refused the icon: %s", error ? error->message : "");
                g_clear_error(&error);
            }
        },
        icon);
}

void PanelIcon::on_watcher_gone(GDBusConnection*, const gchar*, gpointer self) {
    auto* icon = static_cast<PanelIcon*>(self);
    const bool was_shown = icon->shown();
    icon->watch_answered_ = true;
    icon->watched_ = false;
    icon->registered_ = false;
    icon->host_ = false;
    if (was_shown && icon->actions_.gone) icon->actions_.gone();
}

void PanelIcon::on_host_news(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*,
                             gpointer self) {
    const std::string name = signal;
    if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered") {
        static_cast<PanelIcon*>(self)->ask_host();
    }
}

void PanelIcon::ask_host() {
    g_dbus_connection_call(
        bus_.get(), kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancel_.get(),
        [](GObject* bus, GAsyncResult* result, gpointer self) {
            GError* error = nullptr;
            GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
            if (!answer) {
                const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                g_clear_error(&error);
                if (!cancelled) static_cast<PanelIcon*>(self)->host_ = false;
                return;
            }
            GVariant* value = nullptr;
            g_variant_get(answer, "(v)", &value);
            static_cast<PanelIcon*>(self)->host_ = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
                                                   g_variant_get_boolean(value);
            g_variant_unref(value);
            g_variant_unref(answer);
        },
        this);
}

void PanelIcon::emit(const char* signal, GVariant* args) {
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kPath, kInterface, signal, args, nullptr);
}

GVariant* PanelIcon::pixmaps() const { return pixmap_array(face_.running ? running_ : idle_); }

GVariant* PanelIcon::tooltip() const {
    return g_variant_new("(s@a(iiay)ss)", "", pixmap_array({}), "Strikeloom", face_.state.c_str());
}

void PanelIcon::show(const PanelFace& face) {
    menu_.show(face);
    if (face == face_) return;
    const bool new_image = face.running != face_.running;
    face_ = face;
    if (!registration_) return;
    if (new_image) emit("NewIcon");
    emit("NewToolTip");
}

void PanelIcon::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                        GDBusMethodInvocation* invocation, gpointer self) {
    auto* icon = static_cast<PanelIcon*>(self);
    const std::string name = method;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (name == "Activate" && icon->actions_.show) {
        icon->actions_.show();
    } else if (name == "SecondaryActivate" && icon->actions_.toggle) {
        icon->actions_.toggle();
    }
}

GVariant* PanelIcon::on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                            GError** error, gpointer self) {
    const auto* icon = static_cast<PanelIcon*>(self);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string("strikeloom");
    if (name == "Title") return g_variant_new_string("Strikeloom");
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconPixmap") return icon->pixmaps();
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return pixmap_array({});
    if (name == "ToolTip") return icon->tooltip();
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "Menu") return g_variant_new_object_path(PanelMenu::kPath);
    // The image is the pixmap alone: a themed name would take its place in
    // most panels, and it does not change during a run.
    if (name == "IconThemePath" || name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" ||
        name == "AttentionMovieName") {
        return g_variant_new_string("");
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

}  // namespace strikeloom::app
