#include "app/exit/x_window_exits.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // Xlib's queue of events read, for window_destroyed()
#include <gdk/gdkx.h>

#include <cstdio>

namespace strikeloom::app {
namespace {

// Xlib's handlers have no place for data of their own.
ExitPath* the_exit = nullptr;
Display* the_connection = nullptr;
Window the_window = 0;
GdkWindow* the_native = nullptr;
bool window_gone = false;  // destroyed by another client: the way out is taken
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

// Whether another client has destroyed the window, from what this program
// has already read, asking the server nothing (an error handler may not):
// GDK has taken the window's DestroyNotify in (and marked its window
// destroyed), or it waits in Xlib's queue, read before the error that
// follows from it (the server handles requests in order and sends its
// events and errors in that order).
bool window_destroyed(Display* display) {
    if (window_gone || (the_native != nullptr && gdk_window_is_destroyed(the_native))) return true;
    for (const _XQEvent* queued = display->head; queued != nullptr; queued = queued->next) {
        if (queued->event.type == DestroyNotify && queued->event.xdestroywindow.window == the_window) return true;
    }
    return false;
}

// The way out, from the main loop: where an error is read, the window's
// connection may be in the middle of something (held by Xlib, or under a
// grab of the server), while letting go of a run's input waits for the
// server on the run's connection.
gboolean leave_for_the_gone_window(gpointer) {
    the_exit->leave(0);
    return G_SOURCE_REMOVE;
}

// True when the error follows from the window's destruction: then the way
// out is taken, once.
bool take_the_way_out_for(Display* display) {
    if (display != the_connection || !window_destroyed(display)) return false;
    if (!window_gone) g_idle_add_full(G_PRIORITY_HIGH, leave_for_the_gone_window, nullptr, nullptr);
    window_gone = true;
    return true;
}

// After another client destroyed the window, what GDK sent before it read of
// that fails: BadWindow on the window or on one of its own windows inside it
// (an unmap, a property), BadDrawable on one of them (a pixmap made to draw
// it), and then what was made from those (a picture on the pixmap that never
// was: RENDER's BadPicture). GDK
// ends the process with status 1 on an error it did not expect. The window
// is gone: take the way out instead, and let what follows from it pass. Any
// other error is GDK's, as before.
int on_x_error(Display* display, XErrorEvent* error) {
    if (take_the_way_out_for(display)) return 0;
    return gdk_errors ? gdk_errors(display, error) : 0;
}

// While GDK traps errors (around many of its own requests) its handler takes
// on_x_error's place, and ends the process on an error it did not trap, such
// as one for an earlier request. So the window's errors are also caught
// where Xlib first reads them off the wire, before any handler: there one
// that follows from the window's destruction is dropped. Every error code,
// the extensions' too (RENDER's BadPicture, for a picture of a pixmap that
// was never made).
using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
constexpr int kErrorCodes = 256;
WireToError wire_converters[kErrorCodes] = {};  // Xlib's own and the extensions', by error code

Bool from_the_wire(Display* display, XErrorEvent* error, xError* wire) {
    if (take_the_way_out_for(display)) return False;
    const WireToError xlib = wire_converters[wire->errorCode];
    return xlib != nullptr ? xlib(display, error, wire) : True;
}

// GTK reports the window destroyed from outside; the default would destroy
// the widget (and the web view in it) and run on without a window.
gboolean on_destroyed(GtkWidget*, GdkEvent*, gpointer exit) {
    window_gone = true;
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
    the_native = GDK_WINDOW(g_object_ref(native));  // kept to the end: window_destroyed() may ask late
    the_connection = GDK_DISPLAY_XDISPLAY(display);
    gdk_errors = XSetErrorHandler(on_x_error);
    for (int code = 1; code < kErrorCodes; ++code) {
        wire_converters[code] = XESetWireToError(the_connection, code, from_the_wire);
    }
    other_connections = XSetIOErrorHandler(connection_broke);
    g_signal_connect(window, "destroy-event", G_CALLBACK(on_destroyed), &exit);
}

}  // namespace strikeloom::app
