#include "app/shell/edge_resize.h"

#include <vector>

namespace strikeloom::app {
namespace {

struct Handle {
    GdkWindowEdge edge;
    const char* cursor;
    GtkAlign halign;
    GtkAlign valign;
    bool corner;
};

// Edges first, corners after them so that they lie on top.
constexpr Handle kHandles[] = {
    {GDK_WINDOW_EDGE_NORTH, "n-resize", GTK_ALIGN_FILL, GTK_ALIGN_START, false},
    {GDK_WINDOW_EDGE_SOUTH, "s-resize", GTK_ALIGN_FILL, GTK_ALIGN_END, false},
    {GDK_WINDOW_EDGE_WEST, "w-resize", GTK_ALIGN_START, GTK_ALIGN_FILL, false},
    {GDK_WINDOW_EDGE_EAST, "e-resize", GTK_ALIGN_END, GTK_ALIGN_FILL, false},
    {GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize", GTK_ALIGN_START, GTK_ALIGN_START, true},
    {GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize", GTK_ALIGN_END, GTK_ALIGN_START, true},
    {GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize", GTK_ALIGN_START, GTK_ALIGN_END, true},
    {GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize", GTK_ALIGN_END, GTK_ALIGN_END, true},
};

struct EdgeResize {
    GtkWindow* window;
    std::vector<GtkWidget*> boxes;
};

const Handle& handle_of(GtkWidget* box) {
    return *static_cast<const Handle*>(g_object_get_data(G_OBJECT(box), "strikeloom-edge"));
}

void on_realize(GtkWidget* box, gpointer) {
    GdkWindow* surface = gtk_widget_get_window(box);
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(box), handle_of(box).cursor);
    gdk_window_set_cursor(surface, cursor);
    if (cursor) g_object_unref(cursor);
}

gboolean on_press(GtkWidget* box, GdkEventButton* event, gpointer data) {
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    auto* resize = static_cast<EdgeResize*>(data);
    gtk_window_begin_resize_drag(resize->window, handle_of(box).edge, static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
    return TRUE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* resize = static_cast<EdgeResize*>(data);
    const bool fixed = event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN);
    for (GtkWidget* box : resize->boxes) gtk_widget_set_visible(box, !fixed);
    return FALSE;
}

}  // namespace

void add_edge_resize(GtkWindow* window, GtkOverlay* overlay) {
    auto* resize = new EdgeResize{window, {}};
    for (const Handle& h : kHandles) {
        GtkWidget* box = gtk_event_box_new();
        gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
        gtk_widget_set_app_paintable(box, TRUE);  // draws nothing: the page shows through
        gtk_widget_set_halign(box, h.halign);
        gtk_widget_set_valign(box, h.valign);
        const bool across = h.valign != GTK_ALIGN_FILL;  // a strip along the top or bottom
        gtk_widget_set_size_request(box, h.corner ? kEdgeCorner : (across ? -1 : kEdgeStrip),
                                    h.corner ? kEdgeCorner : (across ? kEdgeStrip : -1));
        gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
        g_object_set_data(G_OBJECT(box), "strikeloom-edge", const_cast<Handle*>(&h));
        g_signal_connect(box, "realize", G_CALLBACK(on_realize), nullptr);
        g_signal_connect(box, "button-press-event", G_CALLBACK(on_press), resize);
        gtk_overlay_add_overlay(overlay, box);
        resize->boxes.push_back(box);
    }
    g_signal_connect_data(
        window, "window-state-event", G_CALLBACK(on_window_state), resize,
        [](gpointer data, GClosure*) { delete static_cast<EdgeResize*>(data); }, GConnectFlags(0));
}

}  // namespace strikeloom::app
