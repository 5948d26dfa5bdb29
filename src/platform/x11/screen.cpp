/*
 * Turns the server's monitor list into rectangles relative to the primary monitor, and reports the
 * primary's corner in root coordinates; adding that corner to a relative point gives the root
 * point.
 */
#include "platform/x11/screen.h"

#include <X11/extensions/Xrandr.h>

#include "platform/x11/cursor.h"

namespace strikeloom::x11 {

std::vector<ScreenRect> monitors(Display* display, Window root) {
    int event_base = 0;
    const bool randr = has_monitor_list(display, event_base);
    const MonitorRect primary = primary_monitor(display, root, randr);
    std::vector<ScreenRect> found;
    if (randr) {
        int count = 0;
        XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; i < count; ++i) {
            // With the primary at x 1920, a monitor at root x 0 gets x -1920.
            found.push_back({listed[i].x - primary.x, listed[i].y - primary.y, listed[i].width, listed[i].height});
        }
        if (listed != nullptr) XRRFreeMonitors(listed);
    }
    // Also taken when RandR returned a null or empty list.
    if (found.empty()) found.push_back({0, 0, primary.width, primary.height});
    return found;
}

ScreenPoint primary_corner(Display* display, Window root) {
    int event_base = 0;
    const MonitorRect primary = primary_monitor(display, root, has_monitor_list(display, event_base));
    return {primary.x, primary.y};
}

}  // namespace strikeloom::x11
