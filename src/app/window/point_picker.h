// Picks one point on the screen for the page: a pointer and keyboard grab,
// with a crosshair, on a window that is never drawn (GtkInvisible). A press
// of the left button gives its place; any other button, Escape or a grab
// that cannot be had or is lost cancels.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace strikeloom::app {

// Pixels from the primary monitor's top-left corner, as a run's points.
struct PickedPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

class PointPicker {
public:
    using Done = std::function<void(std::optional<PickedPoint>)>;
    // Where the primary monitor's top-left corner lies on the screen, in
    // the screen's pixels (the input backend's answer); nothing: at 0, 0.
    using Corner = std::function<std::optional<PickedPoint>()>;

    explicit PointPicker(Corner corner) : corner_(std::move(corner)) {}
    ~PointPicker();  // cancels a pick under way
    PointPicker(const PointPicker&) = delete;
    PointPicker& operator=(const PointPicker&) = delete;

    // Starts a pick on the screen of `over`; a pick under way is cancelled
    // first. `done` runs once, on the GTK thread.
    void pick(GtkWidget* over, Done done);

private:
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean on_grab_broken(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_grab_retry(gpointer self);
    bool grab();
    void finish(std::optional<PickedPoint> point);
    PickedPoint primary_corner(GdkDisplay* display) const;

    Corner corner_;
    GtkWidget* window_ = nullptr;
    Done done_;
    guint retry_ = 0;
    int tries_ = 0;
};

}  // namespace strikeloom::app
