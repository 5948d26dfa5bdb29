#include "app/panel/tray_icon.h"

#include <utility>

#include "app/panel/panel_images.h"

// GTK's status icon is the one XEmbed tray client it has; it is deprecated
// for the StatusNotifierItem, which panel_icon.h serves where it can.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace strikeloom::app {
namespace {

constexpr int kSize = 48;

GtkWidget* item(GtkWidget* menu, const char* label, const std::function<void()>* action) {
    GtkWidget* entry = gtk_menu_item_new_with_label(label);
    if (action) {
        g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer what) {
                             const auto* run = static_cast<const std::function<void()>*>(what);
                             if (*run) (*run)();
                         }),
                         const_cast<std::function<void()>*>(action));
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    return entry;
}

}  // namespace

TrayIcon::TrayIcon(std::span<const EmbeddedFile> images, PanelActions actions)
    : actions_(std::move(actions)),
      idle_(panel_pixbuf(images, kSize, false)),
      running_(panel_pixbuf(images, kSize, true)),
      icon_(idle_ ? adopt(gtk_status_icon_new_from_pixbuf(idle_.get())) : adopt(gtk_status_icon_new())) {
    gtk_status_icon_set_title(icon_.get(), "Strikeloom");
    gtk_status_icon_set_name(icon_.get(), "strikeloom");
    g_signal_connect(icon_.get(), "activate", G_CALLBACK(on_activate), this);
    g_signal_connect(icon_.get(), "popup-menu", G_CALLBACK(on_popup), this);
    g_signal_connect(icon_.get(), "button-press-event", G_CALLBACK(on_press), this);

    menu_ = gtk_menu_new();
    g_object_ref_sink(menu_);
    state_item_ = item(menu_, "", nullptr);
    gtk_widget_set_sensitive(state_item_, FALSE);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), gtk_separator_menu_item_new());
    run_item_ = item(menu_, face_.run_label(), &actions_.toggle);
    item(menu_, "Show Strikeloom", &actions_.show);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), gtk_separator_menu_item_new());
    item(menu_, "Quit", &actions_.quit);
    gtk_widget_show_all(menu_);
}

TrayIcon::~TrayIcon() {
    g_signal_handlers_disconnect_by_data(icon_.get(), this);
    gtk_status_icon_set_visible(icon_.get(), FALSE);
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
}

void TrayIcon::show(const PanelFace& face) {
    if (face == face_) return;
    const bool new_image = face.running != face_.running;
    face_ = face;
    if (new_image) {
        if (GdkPixbuf* image = face_.running ? running_.get() : idle_.get()) {
            gtk_status_icon_set_from_pixbuf(icon_.get(), image);
        }
    }
    const std::string tip = "Strikeloom: " + face_.state;
    gtk_status_icon_set_tooltip_text(icon_.get(), tip.c_str());
    gtk_menu_item_set_label(GTK_MENU_ITEM(state_item_), face_.state.c_str());
    gtk_menu_item_set_label(GTK_MENU_ITEM(run_item_), face_.run_label());
}

bool TrayIcon::shown() const { return gtk_status_icon_is_embedded(icon_.get()) != FALSE; }

void TrayIcon::on_activate(GtkStatusIcon*, gpointer self) {
    const auto* tray = static_cast<TrayIcon*>(self);
    if (tray->actions_.show) tray->actions_.show();
}

void TrayIcon::on_popup(GtkStatusIcon* icon, guint button, guint time, gpointer self) {
    auto* tray = static_cast<TrayIcon*>(self);
    gtk_menu_popup(GTK_MENU(tray->menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
}

gboolean TrayIcon::on_press(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    const auto* tray = static_cast<TrayIcon*>(self);
    if (event->type != GDK_BUTTON_PRESS || event->button != 2) return FALSE;
    if (tray->actions_.toggle) tray->actions_.toggle();
    return TRUE;
}

}  // namespace strikeloom::app

G_GNUC_END_IGNORE_DEPRECATIONS
