// A primary monitor of RandR set on a test's own connection, for tests of
// what is measured from the primary monitor's corner.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace strikeloom::testing {

// Sets a primary monitor named `name` at (x, y) of this size; it lasts while
// `control` lives, or until remove_monitor.
inline Atom set_primary_monitor(Display* control, const char* name, int x, int y, int width, int height) {
    XRRMonitorInfo* m = XRRAllocateMonitor(control, 0);
    const Atom atom = XInternAtom(control, name, False);
    m->name = atom;
    m->primary = True;
    m->automatic = False;
    m->x = x;
    m->y = y;
    m->width = width;
    m->height = height;
    m->mwidth = width / 4;
    m->mheight = height / 4;
    XRRSetMonitor(control, DefaultRootWindow(control), m);
    XRRFreeMonitors(m);
    XSync(control, False);
    return atom;
}

inline void remove_monitor(Display* control, Atom monitor) {
    XRRDeleteMonitor(control, DefaultRootWindow(control), monitor);
    XSync(control, False);
}

}  // namespace strikeloom::testing
