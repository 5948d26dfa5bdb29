// Tells the page when the engine's status changed in a way the page cannot
// foresee: a run that the hotkey or the command line started or stopped, a
// run that ended by itself, a refused start. The page then asks for the
// status; it asks on its own only while a run goes on. The watch looks at
// the engine from the main loop, often while the window can be seen and
// seldom while it is minimised or hidden (then only the window's title
// follows, "Strikeloom — clicking 9.8/s" during a run); when it shows again
// the page is told at once. Changes made one after the other faster than the
// watch looks (a storm of command-line actions) are told once.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

namespace strikeloom {
class Engine;
}

namespace strikeloom::app {

// The event the page receives on its window.
inline constexpr const char* kStatusChangedEvent = "strikeloom-status";

class StatusWatch {
public:
    StatusWatch(GtkWindow* window, WebKitWebView* view, std::shared_ptr<Engine> engine);
    ~StatusWatch();
    StatusWatch(const StatusWatch&) = delete;
    StatusWatch& operator=(const StatusWatch&) = delete;

    // Looks now, for a change this program made itself (a command-line
    // action), so that the page hears of it without waiting for the watch.
    void check();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace strikeloom::app
