// The click worker on the real clock with an injector that only records the
// instant of each press. Prints, per rate: the achieved rate against the
// target, lateness of presses against their due times, and the CPU time the
// process used per second of run.
//
//   build/main/bench/worker_bench [seconds-per-rate]   (default 5)
#include <sys/resource.h>
#include <cmath>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/time_math.h"
#include "platform/common/no_input.h"
#include "platform/linux/linux_system.h"

namespace {

using namespace strikeloom;

class PressLog {
public:
    explicit PressLog(std::size_t capacity) : instants_(capacity) {}
    void add(Instant t) {
        const std::size_t i = size_.load(std::memory_order_relaxed);
        if (i < instants_.size()) {
            instants_[i] = t;
            size_.store(i + 1, std::memory_order_release);
        }
    }
    std::vector<Instant> snapshot() const {
        return {instants_.begin(),
                instants_.begin() + static_cast<std::ptrdiff_t>(size_.load(std::memory_order_acquire))};
    }

private:
    std::vector<Instant> instants_;
    std::atomic<std::size_t> size_{0};
};

class RecordingInjector final : public Injector {
public:
    explicit RecordingInjector(PressLog& log) : log_(log) {}
    void press() override { log_.add(clock_.now()); }
    void release() override {}

private:
    PressLog& log_;
    linux_system::LinuxSystem clock_;
};

// Injection only recorded; the real Linux clock, sleep and thread tuning
// come with the platform.
class RecordingInput final : public Input {
public:
    explicit RecordingInput(std::size_t capacity) : log(capacity) {}
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<no_input::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<no_input::NoKeys>(); }
    BuiltInjector build_injector(const InjectorSpec&) override {
        return {std::make_unique<RecordingInjector>(log), InputPath::Normal};
    }
    KeySet held_keys() override { return {}; }
    void release_held_input() override {}
    PressLog log;
};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[i];
}

void measure(double rate, double seconds) {
    const auto clicks = static_cast<std::uint64_t>(rate * seconds);
    auto input = std::make_shared<RecordingInput>(clicks + 16);
    auto engine = Engine::create(linux_system::platform_with(input));
    Config c;
    c.rate = rate;
    c.cpsOffsetEnabled = false;
    c.clickLimit = clicks;
    engine->apply_config(c);

    const double cpu0 = cpu_seconds();
    engine->start();
    while (engine->status().running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine->wait_for_workers(std::chrono::seconds(5));
    const double cpu = cpu_seconds() - cpu0;

    const auto presses = input->log.snapshot();
    if (presses.size() < 2) {
        std::printf("%8.0f/s  too few presses\n", rate);
        return;
    }
    // The first click is due at the schedule's origin; measure from it.
    const double interval = 1 / rate;
    const Instant origin = presses.front();
    std::vector<double> late;
    late.reserve(presses.size());
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Instant due = add_seconds(origin, static_cast<double>(i) * interval);
        late.push_back(seconds_between(due, presses[i]) * 1e3);
    }
    const double span = seconds_between(presses.front(), presses.back());
    const double achieved = static_cast<double>(presses.size() - 1) / span;
    std::printf(
        "%8.0f/s  %7zu clicks  achieved %11.3f/s  error %+8.4f %%  late ms: median %.4f  p99 %.4f  max %.4f"
        "  cpu %.3f s per s\n",
        rate, presses.size(), achieved, (achieved - rate) / rate * 100, percentile(late, 0.5), percentile(late, 0.99),
        *std::max_element(late.begin(), late.end()), cpu / span);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    std::printf("click worker on the real clock, %.1f s per rate\n", seconds);
    for (double rate : {10.0, 100.0, 1000.0, 10000.0}) measure(rate, seconds);
    return 0;
}
