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
#include "app/panel/panel_menu.h"
#include "app/shell/embedded_file.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

// An image in the form panels read: ARGB in network byte order.
struct PanelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> argb;
};

class PanelIcon {
public:
    static constexpr const char* kPath = "/StatusNotifierItem";

    // Offers the icon drawn from the shell's images (shell_files.h) on the
    // session bus, showing what `look` tells, looked at every kLookMs; none
    // without a session bus.
    static constexpr guint kLookMs = 200;
    static std::unique_ptr<PanelIcon> offer(std::span<const EmbeddedFile> images, PanelActions actions,
                                            std::function<PanelFace()> look);
    ~PanelIcon();
    PanelIcon(const PanelIcon&) = delete;
    PanelIcon& operator=(const PanelIcon&) = delete;

    // Shows this state from now on.
    void show(const PanelFace& face);
    // Whether a panel shows the icon now: a watcher took it and says a
    // panel reads them.
    bool shown() const { return registered_ && host_; }

private:
    PanelIcon(GDBusConnection* bus, std::span<const EmbeddedFile> images, PanelActions actions,
              std::function<PanelFace()> look);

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
    std::function<PanelFace()> look_;
    PanelMenu menu_;
    std::string name_;
    PanelFace face_;
    // The image in each size, at rest and during a run.
    std::vector<PanelImage> idle_;
    std::vector<PanelImage> running_;
    guint timer_ = 0;
    guint registration_ = 0;
    guint owner_ = 0;
    guint watch_ = 0;
    guint host_signals_ = 0;
    GObjectPtr<GCancellable> cancel_;
    bool registered_ = false;
    bool host_ = false;
};

}  // namespace strikeloom::app
