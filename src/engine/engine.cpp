/*
 * Keeps the state of the clicker and hands runs to worker threads. A start claims running_ and a
 * new generation under the run lock, then leaves the run in a one-place queue for a worker.
 * Stopping does not wait for the worker: it clears running_ and raises the generation, and the
 * worker finds its own number out of date. Settings carry a separate version, with which a
 * decision made from an older snapshot is turned down.
 */
#include "engine/engine.h"

#include <utility>

#include "engine/click_worker.h"
#include "engine/interval.h"
#include "engine/messages.h"
#include "engine/run_plan.h"
#include "engine/time_math.h"

namespace strikeloom {

// Lock order: no two of the settings lock, the run lock and the launch lock
// are held together; each operation takes one, copies or updates, and lets
// go before it takes another.

Engine::Engine(std::shared_ptr<Platform> platform)
    : platform_(std::move(platform)), config_(initial_config()), message_(messages::kReady) {}

// The engine has to be owned by a shared_ptr, because launch_worker calls shared_from_this to keep
// it alive for its threads.
std::shared_ptr<Engine> Engine::create(std::shared_ptr<Platform> platform) {
    return std::shared_ptr<Engine>(new Engine(std::move(platform)));
}

Config Engine::config_copy() const {
    std::lock_guard lock(settings_mutex_);
    return config_;
}

// A run already started keeps the copy it was given, so new settings reach the next run. The
// raised version also cancels start and stop decisions based on the old ones.
void Engine::apply_config(const Config& config) noexcept {
    {
        std::lock_guard lock(settings_mutex_);
        config_ = config;
        ++configs_;
        ++settings_version_;
    }
    tell_change();
}

void Engine::on_change(std::function<void()> changed) noexcept {
    auto told = changed ? std::make_shared<const std::function<void()>>(std::move(changed)) : nullptr;
    std::lock_guard lock(settings_mutex_);
    changed_ = std::move(told);
}

// The callback is copied out and called with the lock released, so it may call back into the
// engine. The shared pointer keeps it alive even if on_change replaces it during the call.
void Engine::tell_change() const noexcept {
    std::shared_ptr<const std::function<void()>> told;
    {
        std::lock_guard lock(settings_mutex_);
        told = changed_;
    }
    if (told) (*told)();
}

void Engine::start() noexcept { start_with(config_copy()); }

void Engine::start_with(Config config) noexcept {
    // A backend taken because nothing else could run reaches nothing: say
    // so rather than count clicks that go nowhere. (One the user named is
    // a dry run.)
    if (const InputFacts facts = platform_->input().facts(); facts.reach == Reach::Nowhere && !facts.dry_run) {
        std::lock_guard lock(run_mutex_);
        message_ = messages::nothing_reached(facts.why_nowhere);
        return;
    }
    const auto interval = click_interval(config);
    if (!interval) {
        std::lock_guard lock(run_mutex_);
        message_ = messages::kRateInvalid;
        return;
    }
    if (clicks_its_hotkey(config)) {
        std::lock_guard lock(run_mutex_);
        message_ = messages::kClicksItsHotkey;
        return;
    }
    // A mouse run at points without a point is refused rather than run at the cursor.
    if (clicks_at_points(config) && config.points.empty() && !injector_spec(config).key) {
        std::lock_guard lock(run_mutex_);
        message_ = messages::kNoPoints;
        return;
    }
    std::uint64_t generation = 0;
    {
        // The hold, the running check and the claim share one lock, so of two starts at the same
        // time only one gets a generation.
        std::lock_guard lock(run_mutex_);
        if (held_) {
            message_ = *held_;
            return;
        }
        if (running_.load()) return;
        running_.store(true);
        generation = generation_.load() + 1;
        generation_.store(generation);
    }
    tell_change();
    if (launch_worker(std::move(config), generation, *interval)) return;
    // No worker: leave the engine idle, not running without a thread.
    std::lock_guard lock(run_mutex_);
    // A stop, perhaps with another start after it, may have come since the claim; only the run
    // claimed here is taken back.
    if (generation_.load() == generation) {
        running_.store(false);
        generation_.store(generation + 1);
    }
    message_ = messages::kNoWorkerThread;
}

bool Engine::launch_worker(Config config, std::uint64_t generation, double interval) noexcept {
    bool spawn = false;
    {
        std::lock_guard lock(launch_mutex_);
        // This may replace a run still waiting. That one is already out of date, since a new start
        // gets here only after the earlier run ended.
        waiting_ = WaitingRun{std::move(config), generation, interval};
        if (live_workers_.load() < kMaxWorkers) {
            // Counted before the thread exists, so that starts at the same time cannot go past
            // kMaxWorkers.
            live_workers_.fetch_add(1);
            spawn = true;
        }
    }
    if (!spawn) return true;  // a live worker takes it once its stopped run has ended
    if (platform_->system().spawn_detached([engine = shared_from_this()]() mutable {
            engine->work();
            engine.reset();
        })) {
        return true;
    }
    std::lock_guard lock(launch_mutex_);
    live_workers_.fetch_sub(1);
    // With another worker alive the run still gets its thread.
    if (live_workers_.load() > 0) return true;
    waiting_.reset();
    return false;
}

void Engine::work() noexcept {
    for (;;) {
        WaitingRun run;
        {
            std::lock_guard lock(launch_mutex_);
            // Finding nothing and leaving the count happen under one lock. Were they apart,
            // launch_worker could count on this worker just as it leaves, and the run would never
            // be made.
            if (!waiting_) {
                live_workers_.fetch_sub(1);
                return;
            }
            run = std::move(*waiting_);
            waiting_.reset();
        }
        run_click_worker(*this, run.config, run.generation, run.interval);
    }
}

void Engine::stop() noexcept {
    {
        std::lock_guard lock(run_mutex_);
        if (!running_.load()) return;
        running_.store(false);
        // From 5 to 6, say: the worker of run 5 fails run_current at its next check, even if a new
        // run has set running_ again by then.
        generation_.store(generation_.load() + 1);
        message_ = messages::kStopped;
    }
    tell_change();
}

void Engine::hold(std::optional<std::string> reason) noexcept {
    {
        std::lock_guard lock(run_mutex_);
        // The reason stays and refuses later starts until hold is called with nothing. Lifting it
        // does not start a run again.
        held_ = std::move(reason);
        if (!held_ || !running_.load()) return;
        running_.store(false);
        generation_.store(generation_.load() + 1);
        message_ = *held_;
    }
    tell_change();
}

void Engine::toggle() noexcept {
    // Read without the lock; start and stop check again under it, so a change in between leaves
    // the call without effect.
    if (running_.load()) {
        stop();
    } else {
        start();
    }
}

void Engine::set_capturing(bool capturing) noexcept {
    {
        std::lock_guard lock(settings_mutex_);
        capturing_ = capturing;
        if (capturing) ++captures_;
        ++settings_version_;
    }
    tell_change();
}

Status Engine::status() const noexcept {
    Status s;
    // An interval of 0.05 s gives 20 clicks a second and 50 ms. The settings lock is already
    // released when the run lock is taken below.
    if (const auto interval = click_interval(config_copy())) {
        s.targetCps = 1 / *interval;
        s.intervalMs = 1000 * *interval;
    }

    std::lock_guard lock(run_mutex_);
    s.running = running_.load();
    s.count = count_;
    // Live while a run is active; until its worker has begun, that is the
    // time since the previous run's start.
    s.elapsed = s.running && run_start_ ? seconds_between(*run_start_, platform_->system().now()) : stored_elapsed_;
    s.actualCps = s.running ? rate_.measured() : rate_.overall();
    s.message = message_;
    return s;
}

bool Engine::wait_for_workers(Nanos timeout) const noexcept {
    constexpr Nanos kPoll = std::chrono::milliseconds(1);
    // Counts the sleeps asked for, not the clock, so the real wait can be somewhat longer than the
    // timeout. A timeout of zero answers at once.
    for (Nanos waited{0}; live_workers_.load() > 0; waited += kPoll) {
        if (waited >= timeout) return false;
        platform_->system().sleep_for(kPoll);
    }
    return true;
}

// Takes no lock, as the waits ask it often and begin_run and end_run call it with the run lock
// held.
bool Engine::run_current(std::uint64_t generation) const noexcept {
    return running_.load() && generation_.load() == generation;
}

bool Engine::begin_run(std::uint64_t generation, Instant start, InputPath path, bool failsafes_blind,
                       Reach reach) noexcept {
    std::lock_guard lock(run_mutex_);
    if (!run_current(generation)) return false;
    // From here the figures belong to this run, and late reports from an earlier one are dropped.
    figures_generation_ = generation;
    count_ = 0;
    rate_.clear();
    run_start_ = start;
    message_ = messages::clicking(path, failsafes_blind, reach);
    return true;
}

void Engine::record_click(std::uint64_t generation, std::uint64_t count, Instant pressed_at, double elapsed) noexcept {
    std::lock_guard lock(run_mutex_);
    // Compared with the owner of the figures, not the current generation: a click made just as the
    // run was stopped still counts until a newer run begins.
    if (figures_generation_ != generation) return;
    count_ = count;
    rate_.record(count, pressed_at);
    stored_elapsed_ = elapsed;
}

void Engine::end_run(std::uint64_t generation, double elapsed, std::optional<std::string> reason) noexcept {
    bool ended = false;
    {
        std::lock_guard lock(run_mutex_);
        if (figures_generation_ == generation) stored_elapsed_ = elapsed;
        // Only the current run ends itself, so a late reason never ends or
        // relabels a newer run.
        if (reason && run_current(generation)) {
            running_.store(false);
            // Raised here as in stop, so nothing still holding the old number passes as current.
            generation_.store(generation + 1);
            message_ = std::move(*reason);
            ended = true;
        }
    }
    if (ended) tell_change();
}

Engine::Controls Engine::controls() const noexcept {
    Controls c;
    {
        std::lock_guard lock(settings_mutex_);
        c.hotkey_vk = config_.hotkeyVk;
        c.hotkey_ctrl = config_.hotkeyCtrl;
        c.hotkey_shift = config_.hotkeyShift;
        c.hotkey_alt = config_.hotkeyAlt;
        c.hold_mode = config_.mode == HotkeyMode::Hold;
        c.capturing = capturing_;
        // Copied under the same lock as the settings, so the version passed back to
        // start_if_current or stop_if_current stands for exactly this snapshot.
        c.version = settings_version_;
        c.configs = configs_;
        c.captures = captures_;
    }
    return c;
}

void Engine::start_if_current(std::uint64_t version) noexcept {
    Config config;
    {
        std::lock_guard lock(settings_mutex_);
        // A decision made at version 7 does nothing once a change has made it 8, and nothing
        // starts while a hotkey is being captured.
        if (version != settings_version_ || capturing_) return;
        // The run starts from the configuration the decision was made with.
        config = config_;
    }
    start_with(std::move(config));
}

void Engine::stop_if_current(std::uint64_t version) noexcept {
    {
        std::lock_guard lock(settings_mutex_);
        if (version != settings_version_ || capturing_) return;
    }
    // Called after the lock is released, because stop ends in tell_change, which takes the
    // settings lock itself.
    stop();
}

}  // namespace strikeloom
