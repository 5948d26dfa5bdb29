// The one shared click engine: the current configuration, the running state,
// the counters and the status message, and the operations that the commands
// and the hotkey watcher call. Shared by counted references: the application,
// the hotkey watcher for its life, each click worker for its run.
//
// No operation throws or reports an error to its caller; every outcome the
// user must see is a message read through the status snapshot.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/config.h"
#include "engine/recent_clicks.h"
#include "engine/status.h"
#include "platform/platform.h"

namespace strikeloom {

class Engine : public std::enable_shared_from_this<Engine> {
public:
    // Creates the engine with the initial configuration and starts the
    // hotkey watcher thread on it. Nothing when that thread cannot be
    // created.
    static std::shared_ptr<Engine> create(std::shared_ptr<Platform> platform);

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Replaces the configuration and disarms the hotkey until it is next
    // seen released. A run in progress keeps the cadence it started with.
    void apply_config(const Config& config) noexcept;
    // Begins a run when the configuration gives a valid interval and no run
    // is active; otherwise sets the refusal message (invalid) or does nothing.
    void start() noexcept;
    // Ends the active run, if any, and says "Stopped".
    void stop() noexcept;
    void toggle() noexcept;
    // Suspends the hotkey watcher while a key is being recorded.
    void set_capturing(bool capturing) noexcept;
    Status status() const noexcept;

    // Waits until no click worker is left (each releases what it holds as it
    // ends). For an orderly exit of a headless driver; returns false on timeout.
    bool wait_for_workers(Nanos timeout) const noexcept;

    Platform& platform() const noexcept { return *platform_; }

private:
    friend class ClickWorker;
    friend class HotkeyWatcher;

    explicit Engine(std::shared_ptr<Platform> platform);

    Config config_copy() const;
    void set_message(std::string text);

    std::shared_ptr<Platform> platform_;

    mutable std::mutex config_mutex_;
    Config config_;

    mutable std::mutex message_mutex_;
    std::string message_;

    mutable std::mutex elapsed_mutex_;
    double stored_elapsed_ = 0;

    mutable std::mutex start_mutex_;
    std::optional<Instant> run_start_;

    mutable std::mutex recent_mutex_;
    RecentClicks recent_;

    std::atomic<bool> running_{false};
    std::atomic<bool> rearm_{true};
    std::atomic<bool> capturing_{false};
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> count_{0};

    // Click workers still alive (including stopped ones finishing their last
    // wait), for wait_for_workers only.
    std::atomic<int> live_workers_{0};
};

}  // namespace strikeloom
