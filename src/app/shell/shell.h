// The program's first steps, which need GTK and nothing of WebKit: the
// display, the claim on the session's one instance (on the session bus, and
// the display's lock file), and the window, shown at once in its own dark
// background. The web view and the engine come after,
// into this window (app.h).
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "app/shell/instance_lock.h"
#include "app/shell/single_instance.h"
#include "app/shell/window_memory.h"

namespace strikeloom::app {

struct Shell {
    SingleInstance instance;
    InstanceLock lock;
    GtkWindow* window = nullptr;
    std::optional<WindowMemory> memory;
    // GDK runs without OpenGL because the program said so (not the user).
    bool gl_off_by_us = false;
    // The window opened at the size the page grows it to, not the loader's
    // (where the desktop, not the program, places windows: Wayland).
    bool opened_grown = false;
};

enum class ShellStart {
    Shown,           // the window shows; the program goes on
    NoDisplay,       // neither X11 nor Wayland answered (said on stderr)
    AlreadyRunning,  // another process runs the program and was asked to present its window
    RunsElsewhere,   // another process runs it on this display, out of reach (said on stderr)
};

ShellStart open_shell(Shell& shell);

}  // namespace strikeloom::app
