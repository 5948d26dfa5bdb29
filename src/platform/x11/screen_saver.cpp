/*
 * Follows the server's screen saver over a connection of its own. The constructor asks for change
 * events and reads the current state once; from then on take_changes() updates it from the event
 * queue. A caller waits on fd() and then calls take_changes(), since on() only returns the last
 * state taken.
 */
#include "platform/x11/screen_saver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <utility>

#include "platform/x11/connection.h"

namespace strikeloom::x11 {
namespace {

class SaverState final : public ScreenSaver {
public:
    SaverState(Connection connection, int event_base) : connection_(std::move(connection)), event_base_(event_base) {
        Display* display = connection_.get();
        // Selected before the state is queried, so a change between the two still arrives as an
        // event.
        XScreenSaverSelectInput(display, connection_.root(), ScreenSaverNotifyMask);
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            if (XScreenSaverQueryInfo(display, connection_.root(), info) != 0) on_ = info->state == ScreenSaverOn;
            XFree(info);
        }
        // Events that came with the query's reply are waiting in the queue,
        // where the descriptor does not show them.
        take_changes();
    }

    int fd() const override { return ConnectionNumber(connection_.get()); }
    bool on() const override { return on_; }

    bool take_changes() override {
        Display* display = connection_.get();
        const bool before = on_;
        // QueuedAfterReading reads what the socket holds without blocking, so XNextEvent below has
        // an event to hand.
        while (XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base_ + ScreenSaverNotify) continue;
            const int state = reinterpret_cast<const XScreenSaverNotifyEvent&>(event).state;
            on_ = state == ScreenSaverOn || state == ScreenSaverCycle;
        }
        // Compares the ends only: on, off and on again in one batch returns false.
        return on_ != before;
    }

private:
    Connection connection_;
    int event_base_;
    bool on_ = false;
};

}  // namespace

std::unique_ptr<ScreenSaver> ScreenSaver::open() {
    Connection connection = Connection::open();
    if (!connection) return nullptr;
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(connection.get(), &event_base, &error_base)) return nullptr;
    return std::make_unique<SaverState>(std::move(connection), event_base);
}

}  // namespace strikeloom::x11
