// The way out of the process. Closing the window (unless the program keeps
// running in the panel), SIGINT, SIGTERM or SIGHUP ends the program at once,
// without stopping a run; only the input that a run holds down at that
// instant is released first, so that no button or key is left held in the X
// server.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/platform.h"

namespace strikeloom::app {

class ExitPath {
public:
    explicit ExitPath(std::shared_ptr<Platform> platform);
    ~ExitPath();
    ExitPath(const ExitPath&) = delete;
    ExitPath& operator=(const ExitPath&) = delete;

    // Routes SIGINT, SIGTERM and SIGHUP to leave() through the main loop.
    void watch_signals();

    // Releases held input and ends the main loop; the process then ends with
    // `code`. Later calls change nothing.
    void leave(int code) noexcept;

    // What closing the window does: ends the program as leave(0) does,
    // unless `keep` (when set) answers that the program keeps running
    // without its window (it hid the window then).
    void close_window();
    void on_close(std::function<bool()> keep) { keep_ = std::move(keep); }

    // Releases held input at once, for a way out that cannot go through the
    // main loop any more.
    void release_now() noexcept;

    bool leaving() const noexcept { return leaving_; }
    int code() const noexcept { return code_; }

private:
    std::shared_ptr<Platform> platform_;
    std::function<bool()> keep_;
    bool leaving_ = false;
    int code_ = 0;
    guint signal_sources_[3] = {0, 0, 0};
};

// Ends the process with `code` without running static destructors or atexit
// handlers: the hotkey watcher and a click worker may still be running on
// detached threads, and they end with the process.
[[noreturn]] void end_process(int code) noexcept;

}  // namespace strikeloom::app
