// The one shared click engine: the current configuration, the running state,
// the counters and the status message, and the operations that the commands,
// the click worker and the controls beside the commands (the hotkey) call.
// Shared by counted references: the application, the hotkey watcher for its
// life, each click worker for its run.
//
// No operation throws or reports an error to its caller; every outcome the
// user must see is a message read through the status snapshot.
//
// The engine keeps its state and its locks to itself (engine.cpp): the worker
// and the watcher see only the narrow operations below, each of which takes
// what lock it needs and lets go before it returns. There are three locks,
// and no operation holds two at once:
//   - the settings lock: the configuration, the capture flag, the counts of
//     their changes, and who is told of a change;
//   - the run lock: the message, the counters and instants of the last run,
//     and every change of the running flag and the run generation (both are
//     also atomics, so the worker's waits read them without a lock);
//   - the launch lock: the run waiting for a worker thread and the count of
//     worker threads alive.
// No lock is held while sleeping, injecting, reading the keyboard, creating
// a thread or telling of a change.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/config.h"
#include "engine/click_rate.h"
#include "engine/status.h"
#include "platform/platform.h"

namespace strikeloom {

class Engine final : public std::enable_shared_from_this<Engine> {
public:
    // Creates the engine with the initial configuration. The program that
    // owns it starts what else drives it (the hotkey watcher, the lock watch).
    static std::shared_ptr<Engine> create(std::shared_ptr<Platform> platform);

    // Click worker threads alive at most at once.
    static constexpr int kMaxWorkers = 4;

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- The commands ---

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

    // --- From outside: the session's lock, which the program watches ---

    // With a reason, a run going on ends with it as the message, and no run
    // starts (a start says the reason again) until hold is called without
    // one.
    void hold(std::optional<std::string> reason) noexcept;

    // Waits until no click worker is left (each releases what it holds as it
    // ends). For an orderly exit of a headless driver; returns false on timeout.
    bool wait_for_workers(Nanos timeout) const noexcept;

    Platform& platform() const noexcept { return *platform_; }

    // --- The click worker of a run, with the generation start gave it ---

    // Whether the run is still the current one (not stopped, not replaced).
    // Lock-free: the worker asks it in every step of its waits.
    bool run_current(std::uint64_t generation) const noexcept;
    // The run's set-up: counters to zero, the start instant, the message for
    // its input path and where it arrives (and for failsafes that cannot
    // watch). Does nothing and returns false once the run is no longer
    // current, so a run stopped before its set-up never touches the figures
    // of a newer one.
    bool begin_run(std::uint64_t generation, Instant start, InputPath path, bool failsafes_blind = false,
                   Reach reach = Reach::Desktop) noexcept;
    // A click is made: the run's count, its first press and the time since
    // the schedule's origin. Ignored once a newer run has begun.
    void record_click(std::uint64_t generation, std::uint64_t count, Instant pressed_at, double elapsed) noexcept;
    // The run is over after `elapsed` seconds. With a reason (a failsafe or a
    // limit) it ends the run, while the run is still current: not running,
    // the reason as the message. A late reason is dropped.
    void end_run(std::uint64_t generation, double elapsed, std::optional<std::string> reason) noexcept;

    // --- The controls beside the commands (the hotkey) ---

    // What they read of the engine in one go.
    struct Controls {
        std::uint32_t hotkey_vk = 0;  // 0: no hotkey
        bool hotkey_ctrl = false;
        bool hotkey_shift = false;
        bool hotkey_alt = false;
        bool hold_mode = false;
        bool capturing = false;      // a key is being recorded
        std::uint64_t version = 0;   // advanced by every change of the settings above
        std::uint64_t configs = 0;   // configurations applied
        std::uint64_t captures = 0;  // captures begun
    };
    Controls controls() const noexcept;
    // Whether a run is active. Lock-free.
    bool running() const noexcept { return running_.load(); }
    // A start or a stop decided from the settings of `version`: done only
    // while those are still the settings and no key is being recorded, so
    // nothing acts on settings that changed after they were read. A start
    // runs with the configuration of that version.
    void start_if_current(std::uint64_t version) noexcept;
    void stop_if_current(std::uint64_t version) noexcept;
    // `changed` is called whenever what the controls read changes: the
    // settings, and whether a run is active. On the thread of the change,
    // with no lock of the engine's held. One at a time; a new one replaces
    // the one before.
    void on_change(std::function<void()> changed) noexcept;

private:
    explicit Engine(std::shared_ptr<Platform> platform);

    Config config_copy() const;
    void start_with(Config config) noexcept;
    // Hands the run to a click worker: a new thread while fewer than
    // kMaxWorkers are alive, else the next worker to finish its run takes it.
    bool launch_worker(Config config, std::uint64_t generation, double interval) noexcept;
    // A worker thread's life: runs the waiting run while there is one.
    void work() noexcept;
    // Tells on_change's callback. Called with no lock held.
    void tell_change() const noexcept;

    std::shared_ptr<Platform> platform_;

    // The settings lock.
    mutable std::mutex settings_mutex_;
    Config config_;
    bool capturing_ = false;  // a key is being recorded
    std::uint64_t settings_version_ = 0;
    std::uint64_t configs_ = 0;
    std::uint64_t captures_ = 0;
    std::shared_ptr<const std::function<void()>> changed_;

    // The run lock.
    mutable std::mutex run_mutex_;
    std::string message_;
    std::uint64_t count_ = 0;
    double stored_elapsed_ = 0;
    std::optional<Instant> run_start_;
    ClickRate rate_;
    // The run whose figures the status shows: the last one that began.
    std::uint64_t figures_generation_ = 0;
    // Why no run may start now (see hold()).
    std::optional<std::string> held_;
    // Written under the run lock, read without it.
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> generation_{0};

    // The launch lock: the run waiting for a worker and the count of worker
    // threads alive (including stopped ones finishing their last wait).
    // Starting runs faster than stopped ones end never piles up threads or
    // the connections their runs open: at most kMaxWorkers threads live, and
    // only the newest waiting run is kept (an older one is stale anyway).
    struct WaitingRun {
        Config config;
        std::uint64_t generation = 0;
        double interval = 0;
    };
    std::mutex launch_mutex_;
    std::optional<WaitingRun> waiting_;
    // Changed under the launch lock; read without it by wait_for_workers.
    std::atomic<int> live_workers_{0};
};

}  // namespace strikeloom
