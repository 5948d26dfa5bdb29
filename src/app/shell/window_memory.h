// The window comes back where and as large as it was: the remembered
// geometry is read before the window shows, settled onto the monitors there
// are now, and written again once the window has stayed still for a moment
// and when the program ends. X11 keeps the position and the size; Wayland,
// which does not tell a program where its window is, only the size.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>

#include "app/shell/window_geometry.h"

namespace strikeloom::app {

class WindowMemory {
public:
    // Reads `path`; on X11, places the window, not yet shown, at the
    // remembered rectangle's centre.
    WindowMemory(GtkWindow* window, std::string path);
    ~WindowMemory();
    WindowMemory(const WindowMemory&) = delete;
    WindowMemory& operator=(const WindowMemory&) = delete;

    // window.ini under the user's state folder.
    static std::string default_path();

    // The size the window comes back at; nothing when none is remembered.
    std::optional<std::pair<int, int>> size() const;
    // Until start(): where a window of this size goes to have the remembered
    // rectangle's centre; nothing when no position is remembered.
    std::optional<std::pair<int, int>> centred_position(int width, int height) const;
    // The window has its working size now: from here on its geometry is
    // remembered.
    void start();
    // Writes the window's geometry now, when it is a normal one and differs
    // from the file's.
    void save();

private:
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static gboolean on_still(gpointer self);
    // What the window shows now (asked of the X server, so a change that
    // GTK has not yet read counts too); nothing while it is maximised, full
    // screen, minimised or not shown.
    std::optional<RememberedGeometry> current() const;

    GtkWindow* window_;
    std::string path_;
    bool x11_;
    std::optional<Settled> home_;  // the remembered geometry, settled
    bool home_placed_ = false;     // with its position
    Rect home_area_;
    std::optional<RememberedGeometry> written_;
    bool started_ = false;
    gulong configure_handler_ = 0;
    guint still_timeout_ = 0;
};

}  // namespace strikeloom::app
