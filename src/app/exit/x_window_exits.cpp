#include "app/exit/x_window_exits.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cstdio>

namespace strikeloom::app {
namespace {

// Xlib's handlers have no place for data of their own.
ExitPath* the_exit = nullptr;
Display* the_connection = nullptr;
Window the_window = 0;
XErrorHandler gdk_errors = nullptr;
XIOErrorHandler other_connections = nullptr;  // the input backend's, or GDK's

// Xlib calls this when a connection breaks; it must not return (Xlib then
// ends the process without a release). When it is the window's (closed by
// xkill), the runs' own connections still work: release through them, then
// end. Nothing may be sent on the broken connection any more.
int connection_broke(Display* display) {
    if (display == the_connection) {
        std::fprintf(stderr, "strikeloom: the window's connection to the X server was closed; ending\n");
        the_exit->release_now();
        end_process(1);
    }
    if (other_connections) other_connections(display);
    end_process(1);
}

// A request on the window after another client destroyed it fails with
// BadWindow; GDK ends the process on an error it did not expect. The window
// is gone: take the way out instead.
int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->resourceid == the_window) {
        the_exit->leave(0);
        return 0;
    }
    return gdk_errors ? gdk_errors(display, error) : 0;
}

// GTK reports the window destroyed from outside; the default would destroy
// the widget (and the web view in it) and run on without a window.
gboolean on_destroyed(GtkWidget*, GdkEvent*, gpointer exit) {
    static_cast<ExitPath*>(exit)->leave(0);
    return TRUE;
}

}  // namespace

void watch_x_window_exits(GtkWindow* window, ExitPath& exit) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (!GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    if (native == nullptr) return;
    the_exit = &exit;
    the_window = GDK_WINDOW_XID(native);
    the_connection = GDK_DISPLAY_XDISPLAY(display);
    gdk_errors = XSetErrorHandler(on_x_error);
    other_connections = XSetIOErrorHandler(connection_broke);
    g_signal_connect(window, "destroy-event", G_CALLBACK(on_destroyed), &exit);
}

}  // namespace strikeloom::app
