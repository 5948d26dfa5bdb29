#include "app/panel/panel_menu.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace strikeloom::app {
namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
  </interface>
</node>)xml";

// The entries, in their order under the root (0).
enum Entry : int { kRoot = 0, kState = 1, kFirstLine = 2, kRun = 3, kShow = 4, kSecondLine = 5, kQuit = 6 };
constexpr std::array<int, 6> kEntries = {kState, kFirstLine, kRun, kShow, kSecondLine, kQuit};

bool known(int id) { return id == kRoot || (id >= kState && id <= kQuit); }

GVariant* string_value(const std::string& text) { return g_variant_new_string(text.c_str()); }

}  // namespace

PanelMenu::PanelMenu(GDBusConnection* bus, PanelActions actions) : bus_(share(bus)), actions_(std::move(actions)) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    if (!node) return;
    static constexpr GDBusInterfaceVTable kVtable = {&PanelMenu::on_call, &PanelMenu::on_get, nullptr, {}};
    registration_ =
        g_dbus_connection_register_object(bus_.get(), kPath, node->interfaces[0], &kVtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
}

PanelMenu::~PanelMenu() {
    if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
}

GVariant* PanelMenu::item(int id) const {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    switch (id) {
    case kRoot:
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        break;
    case kState:
        g_variant_builder_add(&props, "{sv}", "label", string_value(face_.state));
        g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(FALSE));
        break;
    case kRun:
        g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(face_.run_label()));
        break;
    case kShow:
        g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string("Show Strikeloom"));
        break;
    case kQuit:
        g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string("Quit"));
        break;
    default:
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
        break;
    }
    return g_variant_builder_end(&props);
}

// The whole menu, whatever part was asked for: it is one level deep.
GVariant* PanelMenu::layout() const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    for (const int id : kEntries) {
        GVariantBuilder none;
        g_variant_builder_init(&none, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&children, "v", g_variant_new("(i@a{sv}av)", id, item(id), &none));
    }
    return g_variant_new("(i@a{sv}av)", kRoot, item(kRoot), &children);
}

void PanelMenu::activate(int id) const {
    const std::function<void()>* action = id == kRun    ? &actions_.toggle
                                          : id == kShow ? &actions_.show
                                          : id == kQuit ? &actions_.quit
                                                        : nullptr;
    if (action && *action) (*action)();
}

void PanelMenu::group_properties(GVariant* parameters, GDBusMethodInvocation* invocation) const {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(aias)", &ids, nullptr);
    GVariantBuilder found;
    g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
        if (known(id)) g_variant_builder_add(&found, "(i@a{sv})", id, item(id));
    }
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &found));
}

void PanelMenu::one_property(GVariant* parameters, GDBusMethodInvocation* invocation) const {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    GVariant* props = known(id) ? g_variant_ref_sink(item(id)) : nullptr;
    GVariant* value = props ? g_variant_lookup_value(props, property, nullptr) : nullptr;
    if (props) g_variant_unref(props);
    if (!value) {
        g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error.NoSuchProperty",
                                                   "no such entry or property");
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
}

// Each event is answered before it is acted on: quitting ends the process.
void PanelMenu::events(GVariant* parameters, GDBusMethodInvocation* invocation, bool group) const {
    std::vector<int> clicked;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    const auto take = [&](gint32 id, const gchar* event) {
        if (!known(id)) {
            g_variant_builder_add(&errors, "i", id);
        } else if (std::string(event) == "clicked") {
            clicked.push_back(id);
        }
    };
    gint32 id = 0;
    const gchar* event = nullptr;
    if (group) {
        GVariantIter* all = nullptr;
        g_variant_get(parameters, "(a(isvu))", &all);
        while (g_variant_iter_next(all, "(i&svu)", &id, &event, nullptr, nullptr)) take(id, event);
        g_variant_iter_free(all);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    } else {
        g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
        take(id, event);
        g_variant_builder_clear(&errors);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    for (const int entry : clicked) activate(entry);
}

void PanelMenu::on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    const auto* menu = static_cast<PanelMenu*>(self);
    const std::string name = method;
    if (name == "GetLayout") {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(u@(ia{sv}av))", menu->revision_, menu->layout()));
    } else if (name == "GetGroupProperties") {
        menu->group_properties(parameters, invocation);
    } else if (name == "GetProperty") {
        menu->one_property(parameters, invocation);
    } else if (name == "Event" || name == "EventGroup") {
        menu->events(parameters, invocation, name == "EventGroup");
    } else if (name == "AboutToShow") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        GVariant* none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
        GVariant* also_none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", none, also_none));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

GVariant* PanelMenu::on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                            GError** error, gpointer) {
    const std::string name = property;
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

void PanelMenu::show(const PanelFace& face) {
    if (face == face_) return;
    face_ = face;
    ++revision_;
    if (!registration_) return;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a(ia{sv})"));
    g_variant_builder_add(&changed, "(i@a{sv})", static_cast<int>(kState), item(kState));
    g_variant_builder_add(&changed, "(i@a{sv})", static_cast<int>(kRun), item(kRun));
    GVariantBuilder removed;
    g_variant_builder_init(&removed, G_VARIANT_TYPE("a(ias)"));
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kPath, kInterface, "ItemsPropertiesUpdated",
                                  g_variant_new("(a(ia{sv})a(ias))", &changed, &removed), nullptr);
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kPath, kInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", revision_, static_cast<int>(kRoot)), nullptr);
}

}  // namespace strikeloom::app
