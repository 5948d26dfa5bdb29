// The menu of the panel's status icon, served on the session bus in the
// com.canonical.dbusmenu form that panels read: the state (greyed), Start
// or Stop, Show Strikeloom and Quit.
#pragma once

#include <gio/gio.h>

#include <functional>

#include "app/panel/panel_face.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

struct PanelActions {
    std::function<void()> toggle;  // starts or stops a run
    std::function<void()> show;    // presents the window
    std::function<void()> quit;    // ends the program
    std::function<void()> gone;    // the panel no longer shows the icon
};

class PanelMenu {
public:
    static constexpr const char* kPath = "/MenuBar";

    // Serves the menu at kPath on `bus`; nothing is served when that fails.
    PanelMenu(GDBusConnection* bus, PanelActions actions);
    ~PanelMenu();
    PanelMenu(const PanelMenu&) = delete;
    PanelMenu& operator=(const PanelMenu&) = delete;

    // Shows this state from now on, telling the panel when it changed.
    void show(const PanelFace& face);

private:
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                            gpointer self);
    void group_properties(GVariant* parameters, GDBusMethodInvocation* invocation) const;
    void one_property(GVariant* parameters, GDBusMethodInvocation* invocation) const;
    void events(GVariant* parameters, GDBusMethodInvocation* invocation, bool group) const;
    GVariant* item(int id) const;
    GVariant* layout() const;
    void activate(int id) const;

    GObjectPtr<GDBusConnection> bus_;
    PanelActions actions_;
    PanelFace face_;
    guint revision_ = 1;
    guint registration_ = 0;
};

}  // namespace strikeloom::app
