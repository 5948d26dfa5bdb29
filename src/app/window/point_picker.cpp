#include "app/window/point_picker.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include <utility>

namespace strikeloom::app {
namespace {

// Another client's grab (a menu that is open) may be let go a moment later.
// Tried this often, this far apart.
constexpr int kGrabTries = 25;
constexpr guint kGrabRetryMs = 20;

}  // namespace

// The primary monitor's corner on the screen, as the run's injector finds
// it, so a picked point is clicked where it was picked. GDK's places are on
// that screen only on X11.
PickedPoint PointPicker::primary_corner(GdkDisplay* display) const {
    if (!GDK_IS_X11_DISPLAY(display) || !corner_) return {};
    return corner_().value_or(PickedPoint{});
}

PointPicker::~PointPicker() { finish(std::nullopt); }

void PointPicker::pick(GtkWidget* over, Done done) {
    finish(std::nullopt);
    done_ = std::move(done);
    // An input-only window that draws nothing: under the grab, every press
    // and key comes to it wherever the pointer is, and the screen stays as
    // the user sees it.
    window_ = gtk_invisible_new_for_screen(gtk_widget_get_screen(over));
    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
    g_signal_connect(window_, "grab-broken-event", G_CALLBACK(on_grab_broken), this);
    gtk_widget_show(window_);
    tries_ = 0;
    if (!grab()) retry_ = g_timeout_add(kGrabRetryMs, on_grab_retry, this);
}

bool PointPicker::grab() {
    GdkWindow* surface = gtk_widget_get_window(window_);
    GdkDisplay* display = gdk_window_get_display(surface);
    GdkCursor* crosshair = gdk_cursor_new_for_display(display, GDK_CROSSHAIR);
    const GdkGrabStatus status = gdk_seat_grab(gdk_display_get_default_seat(display), surface, GDK_SEAT_CAPABILITY_ALL,
                                               FALSE, crosshair, nullptr, nullptr, nullptr);
    if (crosshair) g_object_unref(crosshair);
    return status == GDK_GRAB_SUCCESS;
}

gboolean PointPicker::on_grab_retry(gpointer self) {
    auto* picker = static_cast<PointPicker*>(self);
    if (picker->grab()) {
        picker->retry_ = 0;
        return G_SOURCE_REMOVE;
    }
    if (++picker->tries_ < kGrabTries) return G_SOURCE_CONTINUE;
    picker->retry_ = 0;  // this source ends with the call
    picker->finish(std::nullopt);
    return G_SOURCE_REMOVE;
}

gboolean PointPicker::on_press(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    auto* picker = static_cast<PointPicker*>(self);
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    if (event->button != GDK_BUTTON_PRIMARY) {
        picker->finish(std::nullopt);
        return TRUE;
    }
    // GDK gives places in its own units; the pointer moves in the screen's pixels.
    const int scale = gtk_widget_get_scale_factor(widget);
    const PickedPoint corner = picker->primary_corner(gtk_widget_get_display(widget));
    picker->finish(PickedPoint{static_cast<std::int64_t>(event->x_root * scale) - corner.x,
                               static_cast<std::int64_t>(event->y_root * scale) - corner.y});
    return TRUE;
}

gboolean PointPicker::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
    if (event->keyval == GDK_KEY_Escape) static_cast<PointPicker*>(self)->finish(std::nullopt);
    return TRUE;
}

gboolean PointPicker::on_grab_broken(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<PointPicker*>(self)->finish(std::nullopt);
    return TRUE;
}

void PointPicker::finish(std::optional<PickedPoint> point) {
    if (retry_ != 0) {
        g_source_remove(retry_);
        retry_ = 0;
    }
    if (window_) {
        gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
        // Not its handlers' business any more: destroying may send a last grab-broken.
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
        window_ = nullptr;
    }
    if (Done done = std::exchange(done_, nullptr)) done(point);
}

}  // namespace strikeloom::app
