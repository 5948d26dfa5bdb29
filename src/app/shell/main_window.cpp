#include "app/shell/main_window.h"

#include <algorithm>
#include <string>

#include "app/app_identity.h"
#include "app/shell/edge_resize.h"
#include "app/shell/embedded_pixbuf.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {
namespace {

// Paints the window's own background until the page covers it.
gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 15 / 255.0, 15 / 255.0, 15 / 255.0);
    cairo_paint(cr);
    return FALSE;
}

void set_icon(GtkWindow* window, std::span<const EmbeddedFile> shell) {
    if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kApplicationId)) {
        gtk_window_set_icon_name(window, kApplicationId);
        return;
    }
    // Not installed (a build tree): the copies compiled into the program.
    GList* icons = nullptr;
    for (const EmbeddedFile& file : shell) {
        if (!file.path.starts_with("icons/")) continue;
        if (auto pixbuf = pixbuf_of(file)) icons = g_list_append(icons, pixbuf.release());
    }
    if (icons) gtk_window_set_icon_list(window, icons);
    g_list_free_full(icons, g_object_unref);
}

// What the window shows under its resize edges, and the size it is held at.
struct Content {
    GtkWidget* widget = nullptr;
    std::optional<std::pair<int, int>> held;
};

constexpr const char* kContentKey = "strikeloom-content";

Content* content_of(GtkWindow* window) {
    return static_cast<Content*>(g_object_get_data(G_OBJECT(gtk_bin_get_child(GTK_BIN(window))), kContentKey));
}

// The content is an overlay child (beneath the edges): the overlay lets its
// children take any place, also one larger than the window.
gboolean on_child_position(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* place, gpointer data) {
    const auto* content = static_cast<const Content*>(data);
    if (child != content->widget) return FALSE;
    GtkAllocation own;
    gtk_widget_get_allocation(GTK_WIDGET(overlay), &own);
    place->width = content->held ? content->held->first : own.width;
    place->height = content->held ? content->held->second : own.height;
    place->x = (own.width - place->width) / 2;
    place->y = (own.height - place->height) / 2;
    return TRUE;
}

}  // namespace

GtkWindow* create_main_window(std::span<const EmbeddedFile> shell) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_set_name(GTK_WIDGET(window), "main");
    gtk_window_set_role(window, "main");
    gtk_window_set_title(window, std::string(kProductName).c_str());
    gtk_window_set_default_size(window, kInitialWidth, kInitialHeight);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, TRUE);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(on_draw), nullptr);
    set_icon(window, shell);

    GtkWidget* overlay = gtk_overlay_new();
    add_edge_resize(window, GTK_OVERLAY(overlay));
    gtk_container_add(GTK_CONTAINER(window), overlay);
    return window;
}

std::pair<int, int> grown_size(std::optional<std::pair<int, int>> remembered, std::optional<GdkRectangle> area) {
    int width = remembered ? std::max(remembered->first, kMinimumWidth) : kWorkingWidth;
    int height = remembered ? std::max(remembered->second, kMinimumHeight) : kWorkingHeight;
    if (area && area->width > 0 && area->height > 0) {
        width = std::min(width, area->width);
        height = std::min(height, area->height);
    }
    return {width, height};
}

void set_main_content(GtkWindow* window, GtkWidget* content) {
    GtkOverlay* overlay = GTK_OVERLAY(gtk_bin_get_child(GTK_BIN(window)));
    auto* held = new Content{content, std::nullopt};
    g_object_set_data_full(G_OBJECT(overlay), kContentKey, held, [](gpointer c) { delete static_cast<Content*>(c); });
    g_signal_connect(overlay, "get-child-position", G_CALLBACK(on_child_position), held);
    gtk_overlay_add_overlay(overlay, content);
    gtk_overlay_reorder_overlay(overlay, content, 0);
    gtk_widget_show(content);
}

void hold_main_content(GtkWindow* window, std::optional<std::pair<int, int>> size) {
    Content* content = content_of(window);
    if (!content || content->held == size) return;
    content->held = size;
    gtk_widget_queue_resize(content->widget);
}

bool window_shown(GtkWindow* window) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    return gtk_widget_get_mapped(GTK_WIDGET(window)) && gdk &&
           !(gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN));
}

}  // namespace strikeloom::app
