/*
 * Restores a window's geometry at construction and writes it back as the window changes. The
 * constructor reads the file, settles the result onto the current monitors and, if a position
 * applies, moves the window. Until start() is called nothing is written, so the loader's size
 * never replaces the remembered one. After that, configure events keep restarting one timeout,
 * which ends in save(); save() writes only what differs from written_, the file's last known
 * content.
 */
#include "app/shell/window_memory.h"

#include <gdk/gdkx.h>

#include <vector>

#include "app/app_identity.h"
#include "app/shell/glib_ptr.h"

namespace strikeloom::app {
namespace {

// How long the window stays still before its geometry is written: a move or
// a resize with the pointer sends many configure events.
constexpr guint kStillMs = 500;

struct Monitors {
    std::vector<Rect> work_areas;
    std::size_t primary = 0;
};

Monitors monitors_of(GdkDisplay* display) {
    Monitors monitors;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        // The index is the place in work_areas. If GDK names no primary monitor, nothing matches
        // and it stays 0, the first one.
        if (monitor == primary) monitors.primary = monitors.work_areas.size();
        monitors.work_areas.push_back({area.x, area.y, area.width, area.height});
    }
    return monitors;
}

}  // namespace

WindowMemory::WindowMemory(GtkWindow* window, std::string path)
    : window_(window), path_(std::move(path)), x11_(GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)))) {
    written_ = read_window_geometry(path_);
    if (written_) {
        RememberedGeometry remembered = *written_;
        // Only the copy loses its position where the program cannot place windows; written_ must
        // keep matching the file, because save() compares against it.
        remembered.has_position = remembered.has_position && x11_;
        const Monitors monitors = monitors_of(gtk_widget_get_display(GTK_WIDGET(window_)));
        home_ = settle_window_geometry(remembered, monitors.work_areas, monitors.primary);
        if (home_) {
            home_area_ = monitors.work_areas[home_->monitor];
            home_placed_ = remembered.has_position;
        }
    }
    if (home_placed_) {
        // The loader shows at the remembered centre already, so that the
        // window grows where it is going to stay.
        int width = 0;
        int height = 0;
        gtk_window_get_default_size(window_, &width, &height);
        const auto [x, y] = centred_on(home_->rect, width, height, home_area_);
        gtk_window_set_position(window_, GTK_WIN_POS_NONE);
        gtk_window_move(window_, x, y);
    }
    configure_handler_ = g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
}

WindowMemory::~WindowMemory() {
    // The window must still exist here. A pending write is dropped, not carried out, so a last
    // change is kept only if save() ran before.
    g_signal_handler_disconnect(window_, configure_handler_);
    if (still_timeout_ != 0) g_source_remove(still_timeout_);
}

std::string WindowMemory::default_path() {
    const GCharPtr path(g_build_filename(g_get_user_state_dir(), kDataFolder, "window.ini", nullptr));
    return path.get();
}

std::optional<std::pair<int, int>> WindowMemory::size() const {
    if (!home_) return std::nullopt;
    return std::pair{home_->rect.width, home_->rect.height};
}

std::optional<std::pair<int, int>> WindowMemory::centred_position(int width, int height) const {
    if (started_ || !home_placed_) return std::nullopt;
    return centred_on(home_->rect, width, height, home_area_);
}

void WindowMemory::start() {
    // A second call would overwrite the id of the pending timeout, which could then no longer be
    // cancelled.
    if (started_) return;
    started_ = true;
    // The working size asked for may still be on its way.
    still_timeout_ = g_timeout_add(kStillMs, on_still, this);
}

void WindowMemory::save() {
    if (still_timeout_ != 0) {
        g_source_remove(still_timeout_);
        still_timeout_ = 0;
    }
    if (!started_) return;
    const std::optional<RememberedGeometry> now = current();
    // With no normal geometry to report, say while maximised, the file keeps the last normal one.
    if (!now || now == written_) return;
    if (write_window_geometry(path_, *now)) {
        // Updated only after a successful write, so that a failed one is tried again at the next
        // save.
        written_ = now;
    } else {
        g_warning("the window's geometry could not be written to %s", path_.c_str());
    }
}

std::optional<RememberedGeometry> WindowMemory::current() const {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!surface || !gtk_widget_get_mapped(GTK_WIDGET(window_))) return std::nullopt;
    constexpr auto kNotNormal = GdkWindowState(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                                               GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN);
    if (gdk_window_get_state(surface) & kNotNormal) return std::nullopt;
    RememberedGeometry geometry;
    if (x11_) {
        // Both read from the server.
        gdk_window_get_geometry(surface, nullptr, nullptr, &geometry.rect.width, &geometry.rect.height);
        // GTK reports the position in the terms gtk_window_move takes, so the value can be handed
        // back to it on the next run.
        gtk_window_get_position(window_, &geometry.rect.x, &geometry.rect.y);
        geometry.has_position = true;
    } else {
        gtk_window_get_size(window_, &geometry.rect.width, &geometry.rect.height);
    }
    if (geometry.rect.width < 1 || geometry.rect.height < 1) return std::nullopt;
    return geometry;
}

gboolean WindowMemory::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
    auto* memory = static_cast<WindowMemory*>(self);
    if (!memory->started_) return FALSE;
    if (memory->still_timeout_ != 0) g_source_remove(memory->still_timeout_);
    // Events at 0, 200 and 400 ms lead to a single write, at about 900 ms.
    memory->still_timeout_ = g_timeout_add(kStillMs, on_still, memory);
    return FALSE;
}

gboolean WindowMemory::on_still(gpointer self) {
    auto* memory = static_cast<WindowMemory*>(self);
    // Cleared before save(), which would otherwise try to remove the very source that is running.
    memory->still_timeout_ = 0;  // this source ends with the call
    memory->save();
    return G_SOURCE_REMOVE;
}

}  // namespace strikeloom::app
