// An X11 system tray of the test's own (the XEmbed tray protocol that
// panels without StatusNotifierItems offer): it holds the screen's tray
// selection and takes the icon that asks to dock into a window of its own
// near the top right of the screen. It ends with the object.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/support/x_session.h"

namespace strikeloom::testing {

class XTray {
public:
    static constexpr int kIconSize = 24;
    static constexpr int kX = 1000;  // the tray's window on the root window
    static constexpr int kY = 0;

    explicit XTray(const std::string& display);
    ~XTray();
    XTray(const XTray&) = delete;
    XTray& operator=(const XTray&) = delete;

    bool ready() const { return ready_; }
    // The icon's area on the root window, once one has docked.
    std::optional<Geometry> icon(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    void serve();

    std::string display_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<unsigned long> icons_;
};

}  // namespace strikeloom::testing
