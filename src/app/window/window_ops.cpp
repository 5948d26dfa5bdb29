#include "app/window/window_ops.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/exit/exit_path.h"
#include "app/shell/main_window.h"
#include "app/shell/window_memory.h"

namespace strikeloom::app {
namespace {

constexpr guint kAboveWaitMs = 1000;
// How long a new minimum size waits for a size asked for to show.
constexpr guint kMinSizeWaitMs = 1000;

// How the X server shows a window that was just resized, until the window
// draws itself at its new size (on X11): what it showed stays centred, or
// at the top left; what is new shows the window's own dark background.
void set_resize_contents(GtkWindow* window, bool centred) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (!surface || !GDK_IS_X11_WINDOW(surface)) return;
    Display* display = GDK_WINDOW_XDISPLAY(surface);
    const Window xid = GDK_WINDOW_XID(surface);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWBitGravity;
    attributes.bit_gravity = centred ? CenterGravity : NorthWestGravity;
    XWindowAttributes now{};
    XColor dark{};
    dark.red = dark.green = dark.blue = 15 * 257;
    if (centred && XGetWindowAttributes(display, xid, &now) && XAllocColor(display, now.colormap, &dark)) {
        attributes.background_pixel = dark.pixel;
        mask |= CWBackPixel;
    }
    XChangeWindowAttributes(display, xid, mask, &attributes);
}

// The state bit of a held button, 0 for a button GDK keeps none for.
guint button_mask(guint button) {
    const guint masks[] = {GDK_BUTTON1_MASK, GDK_BUTTON2_MASK, GDK_BUTTON3_MASK, GDK_BUTTON4_MASK, GDK_BUTTON5_MASK};
    return button >= 1 && button <= 5 ? masks[button - 1] : 0;
}

}  // namespace

WindowOps::WindowOps(GtkWindow* window, GtkWidget* pointer_source, ExitPath& exit, WindowMemory& memory,
                     PointPicker::Corner primary_corner)
    : window_(window),
      pointer_source_(pointer_source),
      exit_(exit),
      memory_(memory),
      picker_(std::move(primary_corner)) {
    handlers_.push_back(g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this));
    handlers_.push_back(g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this));
    handlers_.push_back(g_signal_connect(window_, "property-notify-event", G_CALLBACK(on_property), this));
    gtk_widget_add_events(pointer_source_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_MOTION_MASK);
    pointer_handlers_.push_back(
        g_signal_connect(pointer_source_, "button-press-event", G_CALLBACK(on_button_press), this));
    pointer_handlers_.push_back(
        g_signal_connect(pointer_source_, "button-release-event", G_CALLBACK(on_button_release), this));
    pointer_handlers_.push_back(g_signal_connect(pointer_source_, "motion-notify-event", G_CALLBACK(on_motion), this));
}

WindowOps::~WindowOps() {
    for (const gulong handler : handlers_) g_signal_handler_disconnect(window_, handler);
    for (const gulong handler : pointer_handlers_) g_signal_handler_disconnect(pointer_source_, handler);
    for (PendingAbove& p : pending_above_) g_source_remove(p.timeout);
    if (min_size_timeout_ != 0) g_source_remove(min_size_timeout_);
}

std::optional<GdkRectangle> WindowOps::work_area() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface) : nullptr;
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return area;
}

void WindowOps::set_size(int width, int height) {
    if (!grown_ && !growing_) begin_growth();
    if (growing_ && opened_grown_) return;
    // Held at the minimum size here too, since that may not be in the
    // window's hints yet; and never larger than the work area, so that the
    // window can show whole there.
    width = std::max(width, min_width_);
    height = std::max(height, min_height_);
    if (const auto area = work_area()) {
        width = std::min(width, area->width);
        height = std::min(height, area->height);
    }
    asked_size_ = std::pair{width, height};
    gtk_window_resize(window_, asked_size_->first, asked_size_->second);
}

void WindowOps::begin_growth() {
    growing_ = true;
    if (opened_grown_) return;
    hold_main_content(window_, grown_size(memory_.size(), work_area()));
    // The X server keeps what the window shows centred as it grows (until
    // the window draws itself at its new size), where the page is.
    set_resize_contents(window_, true);
}

void WindowOps::end_growth() {
    if (!growing_) return;
    growing_ = false;
    hold_main_content(window_, std::nullopt);
    set_resize_contents(window_, false);
}

std::optional<std::string> WindowOps::center() {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    if (!GDK_IS_X11_DISPLAY(display)) return "this desktop does not let a program place its window";
    if (state_ & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) return std::nullopt;
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_, &width, &height);
    if (asked_size_) std::tie(width, height) = *asked_size_;
    std::pair<int, int> place;
    if (const auto home = memory_.centred_position(width, height)) {
        place = *home;
    } else if (const auto area = work_area()) {
        place = {area->x + (area->width - width) / 2, area->y + (area->height - height) / 2};
    } else {
        return std::nullopt;
    }
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    if (asked_size_ && surface && gtk_widget_get_mapped(GTK_WIDGET(window_))) {
        // GTK sends a move at once but a resize only at its next layout: the
        // window would show a frame at its new place with its old size.
        // Both go in one request; GTK's own resize follows with the same
        // size.
        gdk_window_move_resize(surface, place.first, place.second, width, height);
    } else {
        gtk_window_move(window_, place.first, place.second);
    }
    return std::nullopt;
}

void WindowOps::set_min_size(int width, int height) {
    end_growth();
    grown_ = true;
    if (const auto area = work_area()) {
        width = std::min(width, area->width);
        height = std::min(height, area->height);
    }
    min_width_ = width;
    min_height_ = height;
    memory_.start();
    int shown_width = 0;
    int shown_height = 0;
    gtk_window_get_size(window_, &shown_width, &shown_height);
    if (asked_size_ == std::pair{shown_width, shown_height}) asked_size_.reset();  // no configure is coming
    if (!asked_size_) {
        apply_min_size();
        return;
    }
    asked_size_->first = std::max(asked_size_->first, width);
    asked_size_->second = std::max(asked_size_->second, height);
    gtk_window_resize(window_, asked_size_->first, asked_size_->second);
    // A size asked for is still on its way (as at the end of the page's
    // growth). New hints now would have the window manager fit the size the
    // window still shows to the minimum, and that fitted size can arrive
    // after the one asked for and stay. So the hints wait until the window
    // shows the size asked for, or for a second at most.
    if (min_size_timeout_ == 0) min_size_timeout_ = g_timeout_add(kMinSizeWaitMs, on_min_size_timeout, this);
}

void WindowOps::apply_min_size() {
    if (min_size_timeout_ != 0) {
        g_source_remove(min_size_timeout_);
        min_size_timeout_ = 0;
    }
    GdkGeometry geometry{};
    geometry.min_width = min_width_;
    geometry.min_height = min_height_;
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    if (asked_size_) {
        // New hints make GTK work out the size again from the size the window
        // has now; a size asked for but not yet shown would be lost.
        gtk_window_resize(window_, asked_size_->first, asked_size_->second);
    }
}

gboolean WindowOps::on_min_size_timeout(gpointer self) {
    auto* ops = static_cast<WindowOps*>(self);
    ops->min_size_timeout_ = 0;  // this source ends with the call
    ops->apply_min_size();
    return G_SOURCE_REMOVE;
}

std::optional<std::pair<int, int>> WindowOps::restored_size() const { return memory_.size(); }

void WindowOps::set_always_on_top(bool value, std::function<void(bool, const std::string&)> done) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
    if (!GDK_IS_X11_SCREEN(screen)) {
        done(false, "this desktop does not let a program keep its window on top");
        return;
    }
    if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_ABOVE"))) {
        done(false, "the window manager cannot keep windows on top");
        return;
    }
    gtk_window_set_keep_above(window_, value);
    if (kept_above() == value) {
        done(true, {});
        return;
    }
    pending_above_.push_back({value, std::move(done), g_timeout_add(kAboveWaitMs, on_above_timeout, this)});
}

void WindowOps::minimize() { gtk_window_iconify(window_); }

void WindowOps::close() { exit_.close_window(); }

std::optional<std::string> WindowOps::start_dragging() {
    if (state_ & GDK_WINDOW_STATE_FULLSCREEN) return "the window is full screen";
    if (!last_press_ || !button_held(last_press_->button)) return "no mouse button is held on the window";
    // The window manager takes the pointer over only once it moves past the
    // drag threshold with the button still held, as on a title bar: a click
    // or a double click on the bar never reaches it, however late this
    // request comes (a move begun after the button went up would swallow the
    // next press, the double click's second).
    drag_press_ = last_press_;
    last_press_.reset();  // one move per press
    return std::nullopt;
}

void WindowOps::follow_drag(GtkWidget* widget, const GdkEventMotion& motion) {
    if (!drag_press_) return;
    const Press press = *drag_press_;
    if (!(motion.state & button_mask(press.button))) {
        drag_press_.reset();
        return;
    }
    if (!gtk_drag_check_threshold(widget, static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                                  static_cast<gint>(motion.x_root), static_cast<gint>(motion.y_root))) {
        return;
    }
    drag_press_.reset();
    gtk_window_begin_move_drag(window_, static_cast<gint>(press.button), static_cast<gint>(press.x_root),
                               static_cast<gint>(press.y_root), motion.time);
}

void WindowOps::toggle_maximize() {
    if (state_ & GDK_WINDOW_STATE_MAXIMIZED) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
}

void WindowOps::pick_point(PointPicker::Done done) { picker_.pick(GTK_WIDGET(window_), std::move(done)); }

gboolean WindowOps::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* ops = static_cast<WindowOps*>(self);
    if (event->type == GDK_BUTTON_PRESS) {
        ops->last_press_ = Press{event->button, event->x_root, event->y_root, event->time};
    }
    return FALSE;  // the page gets the press as well
}

gboolean WindowOps::on_button_release(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* ops = static_cast<WindowOps*>(self);
    if (ops->drag_press_ && ops->drag_press_->button == event->button) ops->drag_press_.reset();
    return FALSE;
}

gboolean WindowOps::on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    static_cast<WindowOps*>(self)->follow_drag(widget, *event);
    return FALSE;  // the page follows the pointer as well
}

gboolean WindowOps::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* ops = static_cast<WindowOps*>(self);
    ops->state_ = event->new_window_state;
    if (event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) {
        ops->asked_size_.reset();  // the window manager sets the size now
        if (ops->min_size_timeout_ != 0) ops->apply_min_size();
    }
    return FALSE;
}

gboolean WindowOps::on_property(GtkWidget*, GdkEventProperty* event, gpointer self) {
    if (event->atom == gdk_atom_intern_static_string("_NET_WM_STATE"))
        static_cast<WindowOps*>(self)->settle_above(false);
    return FALSE;
}

gboolean WindowOps::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* ops = static_cast<WindowOps*>(self);
    if (ops->asked_size_ && ops->asked_size_->first == event->width && ops->asked_size_->second == event->height) {
        ops->asked_size_.reset();
        if (ops->min_size_timeout_ != 0) ops->apply_min_size();
    }
    return FALSE;
}

gboolean WindowOps::on_above_timeout(gpointer self) {
    static_cast<WindowOps*>(self)->settle_above(true);
    return G_SOURCE_REMOVE;
}

// Answers the waiting always-on-top requests that the current state settles;
// on a timeout, the oldest one fails.
void WindowOps::settle_above(bool timed_out) {
    if (pending_above_.empty()) return;
    const bool above = kept_above();
    std::vector<PendingAbove> waiting;
    waiting.swap(pending_above_);
    bool first = true;
    for (PendingAbove& p : waiting) {
        if (p.value == above) {
            g_source_remove(p.timeout);
            p.done(true, {});
        } else if (timed_out && first) {
            // Its timeout source has already fired and is gone.
            p.done(false, "the window manager did not change the always-on-top state");
        } else {
            pending_above_.push_back(std::move(p));
        }
        first = false;
    }
}

bool WindowOps::kept_above() const {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!surface || !GDK_IS_X11_WINDOW(surface)) return false;
    GdkDisplay* display = gdk_window_get_display(surface);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    const Atom state = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    const Atom above = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_ABOVE");
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int result = XGetWindowProperty(xdisplay, GDK_WINDOW_XID(surface), state, 0, 64, False, XA_ATOM, &type,
                                          &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    bool found = false;
    if (result == Success && data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == above;
    }
    if (data) XFree(data);
    return found;
}

bool WindowOps::button_held(guint button) const {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!surface || !pointer) return false;
    GdkModifierType mask = GdkModifierType(0);
    gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &mask);
    return (mask & button_mask(button)) != 0;
}

}  // namespace strikeloom::app
