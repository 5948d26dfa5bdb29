#include "engine/engine.h"

#include <utility>

#include "engine/click_worker.h"
#include "engine/interval.h"
#include "engine/messages.h"
#include "engine/time_math.h"
#include "hotkey/hotkey_watcher.h"

namespace strikeloom {

Engine::Engine(std::shared_ptr<Platform> platform)
    : platform_(std::move(platform)), config_(initial_config()), message_(messages::kReady) {}

std::shared_ptr<Engine> Engine::create(std::shared_ptr<Platform> platform) {
    std::shared_ptr<Engine> engine(new Engine(std::move(platform)));
    if (!HotkeyWatcher::launch(engine)) return nullptr;
    return engine;
}

Config Engine::config_copy() const {
    std::lock_guard lock(config_mutex_);
    return config_;
}

void Engine::set_message(std::string text) {
    std::lock_guard lock(message_mutex_);
    message_ = std::move(text);
}

void Engine::apply_config(const Config& config) noexcept {
    std::lock_guard lock(config_mutex_);
    config_ = config;
    // Under the same lock the watcher reads the hotkey with, so it never acts
    // on the new hotkey before it has seen it released.
    rearm_.exchange(false);
}

void Engine::start() noexcept {
    Config copy = config_copy();
    const auto interval = click_interval(copy);
    if (!interval) {
        set_message(std::string(messages::kRateInvalid));
        return;
    }
    if (running_.exchange(true)) return;
    const std::uint64_t generation = generation_.fetch_add(1) + 1;
    if (!ClickWorker::launch(shared_from_this(), std::move(copy), generation, *interval)) {
        // No worker: leave the engine idle, not running without a thread.
        if (generation_.load() == generation && running_.exchange(false)) {
            generation_.fetch_add(1);
        }
        set_message(std::string(messages::kNoWorkerThread));
    }
}

void Engine::stop() noexcept {
    if (!running_.exchange(false)) return;
    generation_.fetch_add(1);
    set_message(std::string(messages::kStopped));
}

void Engine::toggle() noexcept {
    if (running_.load()) {
        stop();
    } else {
        start();
    }
}

void Engine::set_capturing(bool capturing) noexcept {
    capturing_.exchange(capturing);
    if (capturing) rearm_.exchange(false);
}

Status Engine::status() const noexcept {
    Status s;
    const Config config = config_copy();
    s.running = running_.load();
    s.count = count_.load(std::memory_order_relaxed);

    if (s.running) {
        std::lock_guard start_lock(start_mutex_);
        if (run_start_) {
            s.elapsed = seconds_between(*run_start_, platform_->now());
        } else {
            std::lock_guard elapsed_lock(elapsed_mutex_);
            s.elapsed = stored_elapsed_;
        }
    } else {
        std::lock_guard elapsed_lock(elapsed_mutex_);
        s.elapsed = stored_elapsed_;
    }

    {
        std::lock_guard lock(recent_mutex_);
        const std::size_t n = recent_.size();
        if (n >= 2) {
            double span = seconds_between(recent_.oldest(), recent_.newest());
            if (!(span > 0)) span = 0;
            s.actualCps = span > 0 ? static_cast<double>(n - 1) / span : 0;
        } else {
            s.actualCps = (s.count > 0 && s.elapsed > 0) ? static_cast<double>(s.count) / s.elapsed : 0;
        }
    }

    if (const auto interval = click_interval(config)) {
        s.targetCps = 1 / *interval;
        s.intervalMs = 1000 * *interval;
    }

    std::lock_guard lock(message_mutex_);
    s.message = message_;
    return s;
}

bool Engine::wait_for_workers(Nanos timeout) const noexcept {
    constexpr Nanos kPoll = std::chrono::milliseconds(1);
    for (Nanos waited{0}; live_workers_.load() > 0; waited += kPoll) {
        if (waited >= timeout) return false;
        platform_->sleep_for(kPoll);
    }
    return true;
}

}  // namespace strikeloom
