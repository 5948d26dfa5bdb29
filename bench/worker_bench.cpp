// The click worker on the real clock, on a private Xvfb that it starts and
// stops itself: the wait's own lateness and the CPU per click of the engine
// linked in, for profiling the wait and the press (perf, callgrind). The
// figures of the shipped program at the X server, beside xdotool, are
// x11_bench's.
//
// Each rate runs in a child process: the real engine and click worker on
// the Linux clock, sleep and thread tuning, clicking the left button through
// the x11 backend (XTest), with the instant of each press recorded before it
// is sent. Per rate it prints the lateness of presses against their due
// times (the schedule anchored at the first press) and the CPU seconds per
// 1000 clicks, read from the process's CPU clock at the first press and at
// the last: the child's start-up (an X connection, the engine, the run's
// first wait) and its ending are left out.
//
//   build/release/bench/worker_bench [seconds-per-rate]   (default 5)
//   build/release/bench/worker_bench --child RATE CLICKS  (one run, as the
//       parent runs it: for perf record or valgrind --tool=callgrind)
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/time_math.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/kernel/linux_system.h"
#include "platform/x11/platform.h"
#include "support/xvfb.h"

namespace {

using namespace strikeloom;

double process_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The instant of every press, and the process's CPU time at the first and
// at the last (the `clicks`th).
class PressLog {
public:
    PressLog(std::size_t clicks, std::size_t capacity) : clicks_(clicks), instants_(capacity) {}
    void add(Instant t) {
        const std::size_t i = size_.load(std::memory_order_relaxed);
        if (i == 0) cpu_first = process_cpu_seconds();
        if (i + 1 == clicks_) cpu_last = process_cpu_seconds();
        if (i < instants_.size()) {
            instants_[i] = t;
            size_.store(i + 1, std::memory_order_release);
        }
    }
    double cpu_first = 0;
    double cpu_last = 0;
    std::vector<Instant> snapshot() const {
        return {instants_.begin(),
                instants_.begin() + static_cast<std::ptrdiff_t>(size_.load(std::memory_order_acquire))};
    }

private:
    std::size_t clicks_;
    std::vector<Instant> instants_;
    std::atomic<std::size_t> size_{0};
};

// Notes the instant of each press, then sends it.
class RecordingInjector final : public Injector {
public:
    RecordingInjector(PressLog& log, std::unique_ptr<Injector> inner) : log_(log), inner_(std::move(inner)) {}
    void press() override {
        log_.add(clock_.now());
        inner_->press();
    }
    void release() override { inner_->release(); }
    void click() override {
        log_.add(clock_.now());
        inner_->click();
    }

private:
    PressLog& log_;
    std::unique_ptr<Injector> inner_;
    kernel::LinuxSystem clock_;
};

class RecordingInput final : public Input {
public:
    RecordingInput(std::shared_ptr<Input> inner, std::size_t clicks)
        : log(clicks, clicks + 16), inner_(std::move(inner)) {}
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return inner_->open_cursor_probe(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return inner_->open_key_reader(); }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        BuiltInjector built = inner_->build_injector(request);
        built.injector = std::make_unique<RecordingInjector>(log, std::move(built.injector));
        return built;
    }
    KeySet held_keys() override { return inner_->held_keys(); }
    void release_held_input() override { inner_->release_held_input(); }
    PressLog log;

private:
    std::shared_ptr<Input> inner_;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[i];
}

// The child: one run of `clicks` at `rate` through the x11 backend; prints
// its figures.
int run_ours(double rate, std::uint64_t clicks) {
    std::string why;
    std::shared_ptr<Input> x11 = x11::create(why);
    if (!x11) {
        std::fprintf(stderr, "worker_bench: %s\n", why.c_str());
        return 1;
    }
    auto input = std::make_shared<RecordingInput>(std::move(x11), clicks);
    auto engine = Engine::create(kernel::platform_with(input));
    // The hotkey watcher runs beside the runs, as in the programs.
    HotkeyWatcher::launch(engine);
    Config c;
    c.hotkeyVk = 0;
    c.rate = rate;
    c.cpsOffsetEnabled = false;
    c.clickLimit = clicks;
    engine->apply_config(c);
    engine->start();
    while (engine->status().running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine->wait_for_workers(std::chrono::seconds(5));

    const auto presses = input->log.snapshot();
    if (presses.size() < 2) {
        std::printf("too few presses");
        return 0;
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
    const double cpu = (input->log.cpu_last - input->log.cpu_first) / static_cast<double>(presses.size() - 1) * 1000;
    std::printf("%7zu %9.4f %9.4f %9.3f %13.4f\n", presses.size(), percentile(late, 0.5), percentile(late, 0.99),
                *std::max_element(late.begin(), late.end()), cpu);
    std::fflush(stdout);
    return 0;
}

bool spawn_and_wait(std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        return run_ours(std::atof(argv[2]), static_cast<std::uint64_t>(std::atoll(argv[3])));
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;

    testing::Xvfb server;
    std::string why;
    if (!server.start(why)) {
        std::fprintf(stderr, "worker_bench: %s\n", why.c_str());
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    std::printf(
        "click worker on Xvfb %s, %.1f s per rate; lateness at the press, CPU from the first press to the last\n\n",
        server.display().c_str(), seconds);
    std::printf("%-8s %8s %7s %9s %9s %9s %13s\n", "who", "target", "clicks", "late med", "late p99", "late max",
                "cpu s/1000");
    for (double rate : {10.0, 100.0, 1000.0, 10000.0}) {
        const auto clicks = static_cast<std::uint64_t>(rate * seconds);
        std::printf("%-8s %6.0f/s ", "ours", rate);
        std::fflush(stdout);
        if (!spawn_and_wait({"/proc/self/exe", "--child", number(rate), std::to_string(clicks)}))
            std::printf("failed\n");
    }
    return 0;
}
