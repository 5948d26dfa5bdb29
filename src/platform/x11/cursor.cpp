/*
 * Answers each sample with the pointer's place relative to the primary monitor, plus that
 * monitor's size. The probe owns its connection and asks the server for the pointer every time,
 * but keeps the monitor rectangle between samples. RandR events arriving on the same connection,
 * or the rectangle's age, cause it to be read again. Without a usable monitor list the whole
 * screen serves as the monitor.
 */
#include "platform/x11/cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <time.h>

#include <cstdint>
#include <utility>

#include "platform/x11/connection.h"

namespace strikeloom::x11 {
namespace {

// The monitor layout rarely changes; it is read again when RandR reports a
// change and at least this often (not every server reports every change).
constexpr std::int64_t kBoundsMaxAgeNs = 100'000'000;

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

class PointerProbe final : public CursorProbe {
public:
    explicit PointerProbe(Connection connection) : connection_(std::move(connection)) {
        Display* display = connection_.get();
        randr_ = has_monitor_list(display, rr_event_base_);
        if (randr_) {
            XRRSelectInput(display, connection_.root(),
                           RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        }
    }

    std::optional<CursorSample> sample() override {
        Display* display = connection_.get();
        Window root_return = 0, child = 0;
        int x = 0, y = 0, win_x = 0, win_y = 0;
        unsigned int mask = 0;
        // False: the pointer is on another screen of this display.
        if (!XQueryPointer(display, connection_.root(), &root_return, &child, &x, &y, &win_x, &win_y, &mask)) {
            return std::nullopt;
        }
        const MonitorRect& b = bounds();
        // An empty rectangle means the geometry could not be read; no sample is given rather than
        // a position on a monitor of no size.
        if (b.width <= 0 || b.height <= 0) return std::nullopt;
        // With the primary monitor at x = 1920, a pointer at root x = 2000 gives 80, and one at
        // 100 on a monitor to its left gives -1820: positions may be negative or beyond the size.
        return CursorSample{x - b.x, y - b.y, b.width, b.height};
    }

private:
    const MonitorRect& bounds() {
        Display* display = connection_.get();
        bool changed = false;
        // Takes every queued event, wanted or not, so the queue cannot grow during a long run.
        // XNextEvent blocks on an empty queue, hence the XPending test before each call.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (randr_ && event.type >= rr_event_base_ && event.type <= rr_event_base_ + RRNotify) {
                // Xlib caches the screen's size and updates it for RandR changes only when handed
                // the event.
                XRRUpdateConfiguration(&event);
                changed = true;
            }
        }
        const std::int64_t now = monotonic_ns();
        // read_at_ is empty until the first sample, which therefore always reads the layout.
        if (changed || !read_at_ || now - *read_at_ >= kBoundsMaxAgeNs) {
            bounds_ = primary_monitor(connection_.get(), connection_.root(), randr_);
            read_at_ = now;
        }
        return bounds_;
    }

    Connection connection_;
    bool randr_ = false;
    int rr_event_base_ = 0;
    MonitorRect bounds_;
    std::optional<std::int64_t> read_at_;
};

}  // namespace

MonitorRect primary_monitor(Display* display, Window root, bool randr) {
    if (randr) {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
        MonitorRect primary;
        bool found = false;
        for (int i = 0; i < count && !found; ++i) {
            if (monitors[i].primary) {
                primary = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
                found = true;
            }
        }
        // The rectangle was copied out above, so the list can be freed before either way out.
        if (monitors != nullptr) XRRFreeMonitors(monitors);
        if (found) return primary;
    }
    Window root_return = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, root, &root_return, &x, &y, &width, &height, &border, &depth)) return {};
    return {0, 0, width, height};
}

bool has_monitor_list(Display* display, int& event_base) {
    int error_base = 0;
    int major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5: 1.4 fails, 1.5 and 2.0 pass. event_base may be written even
    // when the answer is false, so it counts only together with a true result.
    return XRRQueryExtension(display, &event_base, &error_base) == True &&
           XRRQueryVersion(display, &major, &minor) != 0 && (major > 1 || (major == 1 && minor >= 5));
}

std::unique_ptr<CursorProbe> open_cursor_probe() { return open_cursor_probe(Connection::open()); }

std::unique_ptr<CursorProbe> open_cursor_probe(Connection connection) {
    // The probe's constructor uses the display at once, so an empty connection has to be turned
    // away here.
    if (!connection) return nullptr;
    return std::make_unique<PointerProbe>(std::move(connection));
}

}  // namespace strikeloom::x11
