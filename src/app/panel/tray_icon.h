// The program's icon in an X11 system tray (the XEmbed tray of panels that
// show no StatusNotifierItems), through GTK's status icon: the same image,
// tooltip and menu as the panel icon's (panel_icon.h). A left click shows
// the window, a middle click starts or stops a run, a right click opens the
// menu. It shows nothing where no tray is (and on Wayland).
#pragma once

#include <gtk/gtk.h>

#include <span>

#include "app/panel/panel_face.h"
#include "app/panel/panel_menu.h"
#include "app/shell/embedded_file.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {

class TrayIcon {
public:
    TrayIcon(std::span<const EmbeddedFile> images, PanelActions actions);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void show(const PanelFace& face);
    // Whether a tray shows it.
    bool shown() const;

private:
    static void on_activate(GtkStatusIcon*, gpointer self);
    static void on_popup(GtkStatusIcon*, guint button, guint time, gpointer self);
    static gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);

    PanelActions actions_;
    PanelFace face_;
    GObjectPtr<GdkPixbuf> idle_;
    GObjectPtr<GdkPixbuf> running_;
    GObjectPtr<GtkStatusIcon> icon_;
    GtkWidget* menu_ = nullptr;
    GtkWidget* state_item_ = nullptr;
    GtkWidget* run_item_ = nullptr;
};

}  // namespace strikeloom::app
