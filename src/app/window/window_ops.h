// The operations the page may ask of its own window: size, centring, minimum
// size, always on top, minimise, close, moving with the pointer, toggling
// maximised and the size the window comes back at. All run on the GTK
// thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window/point_picker.h"

namespace strikeloom::app {

class ExitPath;
class WindowMemory;

class WindowOps {
public:
    // `pointer_source` is the widget whose button presses may start a move
    // (the web view). `memory` keeps the window's geometry between runs.
    WindowOps(GtkWindow* window, GtkWidget* pointer_source, ExitPath& exit, WindowMemory& memory,
              PointPicker::Corner primary_corner);
    ~WindowOps();
    WindowOps(const WindowOps&) = delete;
    WindowOps& operator=(const WindowOps&) = delete;

    // Within the work area of the window's monitor. The first size asked
    // for begins the growth after the loader: until the minimum size is set
    // the page is laid out at the size the window grows to (a crop of it
    // shows, centred, while the window is smaller), so no step of the growth
    // shows it laid out at another size. Where the window opened at that
    // size already (Wayland, opened_grown), the growth's sizes change nothing.
    void set_size(int width, int height);
    // Centres the window on the work area of its monitor (on the remembered
    // rectangle while the page grows it at the start), taking a size just
    // asked for as the size it is about to have, and asking for both in one
    // request. The reason when the desktop does not let a program place its
    // windows (Wayland).
    std::optional<std::string> center();
    // Holds the window at least this big (within the work area); while a
    // size just asked for is on its way, from the moment it shows. The page
    // sets it once it has grown the window to its working size: the growth
    // ends, and from then on the window's geometry is remembered.
    void set_min_size(int width, int height);
    // The window opened at the size the page grows it to (where the
    // desktop places a window by the size it first shows with).
    void opened_grown() { opened_grown_ = true; }
    // The size the window was when the program last ended; nothing the
    // first time.
    std::optional<std::pair<int, int>> restored_size() const;
    // `done` runs once the window manager shows the state (true), or with
    // false and a reason when it does not within a second.
    void set_always_on_top(bool value, std::function<void(bool, const std::string&)> done);
    void minimize();
    void close();
    // Moves the window with the pointer, from the press that is still held,
    // once the pointer goes past the drag threshold; the reason when there
    // is no such press.
    std::optional<std::string> start_dragging();
    void toggle_maximize();
    // Lets the user click one point anywhere on the screen (PointPicker);
    // `done` has it, or nothing when the pick was cancelled.
    void pick_point(PointPicker::Done done);

private:
    struct Press {
        guint button = 0;
        double x_root = 0;
        double y_root = 0;
        guint32 time = 0;
    };
    struct PendingAbove {
        bool value;
        std::function<void(bool, const std::string&)> done;
        guint timeout;
    };

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean on_property(GtkWidget*, GdkEventProperty* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean on_above_timeout(gpointer self);
    static gboolean on_min_size_timeout(gpointer self);
    // Gives the window its minimum size hints.
    void apply_min_size();
    void begin_growth();
    void end_growth();
    // The work area of the monitor the window is on (the primary one before
    // it shows); nothing without monitors.
    std::optional<GdkRectangle> work_area() const;
    void settle_above(bool timed_out);
    bool button_held(guint button) const;
    // Begins the move asked for once the pointer has gone past the drag
    // threshold with its button held; forgets it once the button is up.
    void follow_drag(GtkWidget* widget, const GdkEventMotion& motion);
    // GDK does not report the keep-above state on X11: it is read from the
    // window manager's _NET_WM_STATE.
    bool kept_above() const;

    GtkWindow* window_;
    GtkWidget* pointer_source_;
    ExitPath& exit_;
    WindowMemory& memory_;
    std::vector<gulong> handlers_;          // on window_
    std::vector<gulong> pointer_handlers_;  // on pointer_source_
    GdkWindowState state_ = GdkWindowState(0);
    std::optional<Press> last_press_;
    std::optional<Press> drag_press_;                // a move asked for, until the pointer goes past the threshold
    std::optional<std::pair<int, int>> asked_size_;  // until a configure shows it
    int min_width_ = 0;
    int min_height_ = 0;
    guint min_size_timeout_ = 0;  // while a new minimum size waits for asked_size_
    bool growing_ = false;        // from the first size asked for until the minimum size
    bool grown_ = false;          // the minimum size has been set
    bool opened_grown_ = false;
    std::vector<PendingAbove> pending_above_;
    PointPicker picker_;
};

}  // namespace strikeloom::app
