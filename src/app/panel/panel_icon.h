// The program's status icon in the panel, for the panels that show
// StatusNotifierItems (KDE, XFCE, Cinnamon, MATE, GNOME with the AppIndicator
// extension): the icon is offered on the session bus under a name of its
// own and registered with the panel's watcher (org.kde.StatusNotifierWatcher)
// whenever one is there, also one that comes later. Its image gains a green
// dot while a run goes on; its tooltip tells the state; its menu
// (panel_menu.h) starts and stops runs, shows the window and quits. A click
// on the icon shows the window, a middle click starts or stops a run.
// Without a session bus or a panel nothing shows and nothing else changes.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/panel/panel_face.h"
#include "app/panel/panel_images.h"
#include "app/panel/panel_menu.h"
#include "app/shell/embedded_file.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

class PanelIcon {
public:
    static constexpr const char* kPath = "/StatusNotifierItem";

    // Offers the icon drawn from the shell's images (shell_files.h) on the
    // session bus; none without a session bus.
    static std::unique_ptr<PanelIcon> offer(std::span<const EmbeddedFile> images, PanelActions actions);
    ~PanelIcon();
    PanelIcon(const PanelIcon&) = delete;
    PanelIcon& operator=(const PanelIcon&) = delete;

    // Shows this state from now on.
    void show(const PanelFace& face);
    // Whether a panel shows the icon now: a watcher took it and says a
    // panel reads them.
    bool shown() const { return registered_ && host_; }
    // Whether the bus is known to have no watcher now (none was there when
    // the icon asked, or the one there went away).
    bool no_watcher() const { return watch_answered_ && !watched_; }

private:
    PanelIcon(GDBusConnection* bus, std::span<const EmbeddedFile> images, PanelActions actions);

    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                            gpointer self);
    static void on_watcher(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void on_watcher_gone(GDBusConnection*, const gchar*, gpointer self);
    static void on_host_news(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                             gpointer self);
    void ask_host();
    void emit(const char* signal, GVariant* args = nullptr);
    GVariant* pixmaps() const;
    GVariant* tooltip() const;

    GObjectPtr<GDBusConnection> bus_;
    PanelActions actions_;
    PanelMenu menu_;
    std::string name_;
    PanelFace face_;
    // The image in each size, at rest and during a run.
    std::vector<PanelImage> idle_;
    std::vector<PanelImage> running_;
    guint registration_ = 0;
    guint owner_ = 0;
    guint watch_ = 0;
    guint host_signals_ = 0;
    GObjectPtr<GCancellable> cancel_;
    bool watch_answered_ = false;
    bool watched_ = false;
    bool registered_ = false;
    bool host_ = false;
};

}  // namespace strikeloom::app
