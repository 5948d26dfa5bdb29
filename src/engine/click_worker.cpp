#include "engine/click_worker.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/jitter.h"
#include "engine/safety.h"
#include "engine/time_math.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;

constexpr Nanos kSpinPhase = 1500us;  // busy-wait the last 1.5 ms before a due time
constexpr Nanos kSleepSlice = 20ms;   // a stop is noticed within one slice

}  // namespace

// One run from set-up to its end. Owns the run's configuration copy, its
// injector and its thread tuning; the thread's task holds the engine.
class ClickWorker::Run {
public:
    Run(Engine& engine, Config config, std::uint64_t generation, double interval)
        : engine_(engine),
          platform_(engine.platform()),
          config_(std::move(config)),
          generation_(generation),
          interval_(interval) {}

    void execute();

private:
    bool current() const noexcept;
    bool wait_until(Instant due);
    void press() { if (injector_) injector_->press(); }
    void release() { if (injector_) injector_->release(); }
    double since_origin() { return seconds_between(t0_, platform_.now()); }
    void end(std::optional<std::string> reason);

    Engine& engine_;
    Platform& platform_;
    const Config config_;
    const std::uint64_t generation_;
    const double interval_;
    std::unique_ptr<ThreadTuning> tuning_;
    std::unique_ptr<Injector> injector_;
    Instant t0_{};
};

bool ClickWorker::Run::current() const noexcept {
    return engine_.running_.load() && engine_.generation_.load() == generation_;
}

// Sleeps in slices of at most 20 ms until 1.5 ms before the due time, then
// spins. False when the run was stopped meanwhile.
bool ClickWorker::Run::wait_until(Instant due) {
    for (;;) {
        if (!current()) return false;
        const Instant now = platform_.now();
        if (now >= due) return true;
        const Nanos remaining = due - now;
        if (remaining <= kSpinPhase) break;
        platform_.sleep_for(std::min(remaining - kSpinPhase, kSleepSlice));
    }
    for (;;) {
        if (platform_.now() >= due) return true;
        if (!current()) return false;
        platform_.spin_hint();
    }
}

void ClickWorker::Run::execute() {
    tuning_ = platform_.tune_worker_thread();

    const bool double_click = config_.clickType == "double";
    const bool key_active = config_.inputType == "keyboard" && config_.keyVk != 0;
    BuiltInjector built = platform_.build_injector(config_, key_active);
    injector_ = std::move(built.injector);

    Jitter jitter(platform_.random_seed());

    const double I = interval_;
    const double v = config_.variation > 0 ? config_.variation / 100 : 0;
    const double f = std::clamp(config_.dutyCycle, 0.0, 100.0) / 100;
    const bool natural_hold = !(f > 0) && key_active;
    const double hmax = std::max(0.9 * I, 0.001);
    const double hmin = std::min(hmax, 0.03);
    const double duty_hold = f > 0 ? std::min(f * I, 0.95 * I) : 0;
    const bool corner = config_.failsafeCorner;
    const bool edge = config_.failsafeEdge;
    std::unique_ptr<CursorProbe> probe = (corner || edge) ? platform_.open_cursor_probe() : nullptr;

    Engine& e = engine_;
    e.count_.store(0, std::memory_order_relaxed);
    {
        std::lock_guard lock(e.recent_mutex_);
        e.recent_.clear();
    }
    {
        std::lock_guard lock(e.start_mutex_);
        e.run_start_ = platform_.now();
    }
    e.set_message(std::move(built.message));
    t0_ = platform_.now();

    for (std::uint64_t i = 0;; ) {
        if (!current()) return end(std::nullopt);
        if (auto reason = cursor_stop(probe.get(), corner, edge)) return end(std::move(reason));

        const double offset = v > 0 ? (static_cast<double>(i) + v * jitter.signed_unit()) * I
                                    : static_cast<double>(i) * I;
        if (!wait_until(add_seconds(t0_, offset))) return end(std::nullopt);

        double hold = duty_hold;
        if (natural_hold) {
            const double s1 = jitter.signed_unit();
            const double s2 = jitter.signed_unit();
            hold = std::clamp(0.06 + 0.5 * 0.025 * (s1 + s2), hmin, hmax);
        }

        // One press and release, holding for `hold`; false when a stop cut
        // the hold short (the release has still been sent).
        auto stroke = [&]() {
            press();
            if (hold > 0 && !wait_until(add_seconds(platform_.now(), hold))) {
                release();
                return false;
            }
            release();
            return true;
        };

        const Instant pressed_at = platform_.now();
        if (!stroke()) return end(std::nullopt);
        if (double_click) {
            if (key_active) {
                const double s1 = jitter.signed_unit();
                const double s2 = jitter.signed_unit();
                const double gap = std::max(0.035 + 0.5 * 0.015 * (s1 + s2), 0.01);
                if (!wait_until(add_seconds(platform_.now(), gap))) return end(std::nullopt);
            }
            if (!stroke()) return end(std::nullopt);
        }

        ++i;
        e.count_.store(i, std::memory_order_relaxed);
        {
            std::lock_guard lock(e.recent_mutex_);
            e.recent_.push(pressed_at);
        }
        const double elapsed = since_origin();
        {
            std::lock_guard lock(e.elapsed_mutex_);
            e.stored_elapsed_ = elapsed;
        }
        const double since = config_.timeLimit > 0 ? since_origin() : 0;
        if (auto reason = limit_stop(config_.clickLimit, config_.timeLimit, i, since)) return end(std::move(reason));
    }
}

void ClickWorker::Run::end(std::optional<std::string> reason) {
    Engine& e = engine_;
    const double elapsed = since_origin();
    {
        std::lock_guard lock(e.elapsed_mutex_);
        e.stored_elapsed_ = elapsed;
    }
    if (reason) {
        // Claim the end of this run only while it is still the current one,
        // so a late reason never ends or relabels a newer run.
        std::uint64_t mine = generation_;
        if (e.generation_.compare_exchange_strong(mine, generation_ + 1)) {
            e.running_.exchange(false);
            e.set_message(std::move(*reason));
        }
    }
    injector_.reset();
    tuning_.reset();
}

bool ClickWorker::launch(std::shared_ptr<Engine> engine, Config config, std::uint64_t generation,
                         double interval_seconds) {
    Engine& e = *engine;
    e.live_workers_.fetch_add(1);
    const bool started = e.platform().spawn_detached(
        [engine = std::move(engine), config = std::move(config), generation, interval_seconds]() mutable {
            {
                Run run(*engine, std::move(config), generation, interval_seconds);
                run.execute();
            }
            engine->live_workers_.fetch_sub(1);
            engine.reset();
        });
    if (!started) e.live_workers_.fetch_sub(1);
    return started;
}

}  // namespace strikeloom
