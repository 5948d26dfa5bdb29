// x11_bench: the clicks of the shipped strikeloom-console as the X server
// delivers them, beside xdotool's, on a private Xvfb that it starts and
// stops itself (never the desktop).
//
//   build/release/bench/x11_bench [--quick] [--load N]
//
// A listener window covers the screen and stamps every ButtonPress with the
// monotonic clock as it reads it. From those stamps, per cadence:
//   - the rate: the slope of the presses' arrival times over their index
//     (least squares), against the target;
//   - the lateness at the server (ours only: xdotool keeps no schedule):
//     each press's arrival against a grid of the target's interval laid
//     through the earliest of them, so it holds the engine's lateness and
//     the delivery's spread together;
//   - the CPU per 1000 clicks of the clicking process, read from its CPU
//     clock (clock_getcpuclockid) when the first press arrives and when the
//     last one does: the start-up and the ending of either program are left
//     out (xdotool ends with its last click: its reading there is the whole
//     process's, from wait4).
// With --load N, the 100/s and 1000/s measurements are made again beside N
// busy loops (one per core: a machine with no core to spare).
// Last, the hotkey: F6 (toggle) pressed with XTest, from the key-down to the
// first press at the listener.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/x_listener.h"
#include "support/xvfb.h"

// Xlib's macros come with the listener; XTest after them.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#ifndef STRIKELOOM_CONSOLE
#error "STRIKELOOM_CONSOLE names the console program"
#endif

namespace {

using strikeloom::testing::Listener;
using strikeloom::testing::monotonic_now_ns;
using strikeloom::testing::SeenEvent;

constexpr std::int64_t kSecond = 1'000'000'000;

// The CPU time so far of a process of ours, in nanoseconds; nothing once it
// has ended.
std::optional<std::int64_t> cpu_ns(pid_t pid) {
    clockid_t clock{};
    timespec ts{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return std::nullopt;
    return static_cast<std::int64_t>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

pid_t spawn(std::vector<std::string> args, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// The shipped console on the x11 backend, one command line at a time.
class Console {
public:
    bool start() {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_ = spawn({STRIKELOOM_CONSOLE, "--backend", "x11"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
        return pid_ > 0 && to_ != nullptr && from_ != nullptr;
    }
    ~Console() {
        if (to_ != nullptr) std::fclose(to_);  // the console ends at the end of its input
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        if (from_ != nullptr) std::fclose(from_);
    }
    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Sends one command line and returns its answer line.
    std::string ask(const std::string& line) {
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        std::string answer;
        for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_))
            answer.push_back(static_cast<char>(c));
        return answer;
    }
    void configure(double rate, long long clicks, unsigned hotkey_vk) {
        char line[512];
        std::snprintf(line, sizeof line,
                      R"({"cmd":"set_config","args":{"config":{"rate":%.17g,"unit":"s","button":"left",)"
                      R"("clickType":"single","mode":"toggle","inputType":"mouse","keyVk":0,"hotkeyVk":%u,)"
                      R"("clickLimit":%lld,"timeLimit":0,"cpsOffsetEnabled":false}}})",
                      rate, hotkey_vk, clicks);
        ask(line);
    }
    bool running() { return ask(R"({"cmd":"get_status"})").find("\"running\":true") != std::string::npos; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// Busy loops, one process each, ended when this goes.
class Load {
public:
    explicit Load(int loops) {
        for (int i = 0; i < loops; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                setpriority(PRIO_PROCESS, 0, 0);
                volatile unsigned long spun = 0;
                for (;;) spun = spun + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~Load() {
        for (const pid_t pid : pids_) kill(pid, SIGKILL);
        for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::vector<pid_t> pids_;
};

struct Figures {
    int presses = 0;
    double rate = 0;  // least-squares clicks per second
    bool timed = false;
    double late_median_ms = 0, late_p99_ms = 0, late_max_ms = 0;
    double cpu_per_1000 = -1;  // CPU seconds per 1000 clicks, between the first and the last press
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}

// The presses' arrival times, and the CPU of `pid` read as the first and
// the last of `clicks` presses arrive.
struct Arrivals {
    std::vector<std::int64_t> presses;
    std::optional<std::int64_t> cpu_first, cpu_last;
    std::size_t presses_at_first = 0, presses_at_last = 0;
};

Arrivals collect(Listener& listener, pid_t pid, int clicks) {
    Arrivals a;
    a.presses.reserve(static_cast<std::size_t>(clicks) + 16);
    std::vector<SeenEvent> seen;
    seen.reserve(static_cast<std::size_t>(clicks) * 2 + 16);
    std::size_t looked = 0;
    int releases = 0;
    listener.collect(seen, 3 * kSecond, [&](const std::vector<SeenEvent>& e) {
        for (; looked < e.size(); ++looked) {
            if (e[looked].type == ButtonPress) a.presses.push_back(e[looked].received_ns);
            if (e[looked].type == ButtonRelease) ++releases;
        }
        if (!a.cpu_first && !a.presses.empty()) {
            a.cpu_first = cpu_ns(pid);
            a.presses_at_first = a.presses.size();
        }
        if (!a.cpu_last && a.presses.size() >= static_cast<std::size_t>(clicks)) {
            a.cpu_last = cpu_ns(pid);
            a.presses_at_last = a.presses.size();
        }
        return releases >= clicks;
    });
    return a;
}

Figures figures(const Arrivals& a, double target, bool timed) {
    Figures f;
    f.presses = static_cast<int>(a.presses.size());
    const std::size_t n = a.presses.size();
    if (n < 2) return f;
    // Least squares of arrival (seconds from the first) over index.
    double sum_i = 0, sum_t = 0, sum_ii = 0, sum_it = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        const double t = static_cast<double>(a.presses[i] - a.presses[0]) / 1e9;
        sum_i += x;
        sum_t += t;
        sum_ii += x * x;
        sum_it += x * t;
    }
    const double count = static_cast<double>(n);
    const double slope = (count * sum_it - sum_i * sum_t) / (count * sum_ii - sum_i * sum_i);
    f.rate = 1 / slope;
    if (timed) {
        f.timed = true;
        const double interval_ns = 1e9 / target;
        std::vector<double> offset(n);
        for (std::size_t i = 0; i < n; ++i) {
            offset[i] = static_cast<double>(a.presses[i] - a.presses[0]) - static_cast<double>(i) * interval_ns;
        }
        const double earliest = *std::min_element(offset.begin(), offset.end());
        for (double& o : offset) o = (o - earliest) / 1e6;
        f.late_median_ms = percentile(offset, 0.5);
        f.late_p99_ms = percentile(offset, 0.99);
        f.late_max_ms = percentile(offset, 1.0);
    }
    return f;
}

double per_1000(std::int64_t first, std::int64_t last, std::size_t clicks) {
    if (clicks == 0) return -1;
    return static_cast<double>(last - first) / 1e9 / static_cast<double>(clicks) * 1000;
}

Figures ours(Console& console, Listener& listener, double rate, int clicks) {
    console.configure(rate, clicks, 0);
    console.ask(R"({"cmd":"start"})");
    const Arrivals a = collect(listener, console.pid(), clicks);
    for (int i = 0; i < 1000 && console.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Figures f = figures(a, rate, true);
    if (a.cpu_first && a.cpu_last)
        f.cpu_per_1000 = per_1000(*a.cpu_first, *a.cpu_last, a.presses_at_last - a.presses_at_first);
    return f;
}

Figures xdotool(Listener& listener, double rate, int clicks) {
    const pid_t pid = spawn({"xdotool", "click", "--repeat", std::to_string(clicks), "--delay",
                             std::to_string(static_cast<int>(1000 / rate)), "1"});
    if (pid <= 0) return {};
    const Arrivals a = collect(listener, pid, clicks);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Figures f = figures(a, rate, false);
    const std::int64_t whole = (static_cast<std::int64_t>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * kSecond +
                               (static_cast<std::int64_t>(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
    if (a.cpu_first)
        f.cpu_per_1000 = per_1000(*a.cpu_first, a.cpu_last.value_or(whole), a.presses.size() - a.presses_at_first);
    return f;
}

void print_row(const char* who, const char* when, double target, int clicks, const Figures& f) {
    char late[64] = "        -         -         -";
    if (f.timed) std::snprintf(late, sizeof late, "%9.3f %9.3f %9.3f", f.late_median_ms, f.late_p99_ms, f.late_max_ms);
    char cpu[32] = "failed";
    if (f.cpu_per_1000 >= 0) std::snprintf(cpu, sizeof cpu, "%.4f", f.cpu_per_1000);
    std::printf("%-8s %-6s %7.0f/s %7d %8d %12.3f %+10.4f %% %s %12s\n", who, when, target, clicks, f.presses, f.rate,
                100 * (f.rate / target - 1), late, cpu);
    std::fflush(stdout);
}

// Hotkey (F6, toggle) pressed with XTest to the first press at the listener.
std::vector<double> hotkey_latencies(Console& console, Listener& listener, Display* control, int trials) {
    console.configure(10, 0, 0x75);
    const KeyCode f6 = XKeysymToKeycode(control, XK_F6);
    std::vector<double> ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < trials; ++i) {
        std::vector<SeenEvent> seen;
        // Spread the presses over 5 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(20'000 + (i * 1'237) % 5'000));
        const std::int64_t sent = monotonic_now_ns();
        XTestFakeKeyEvent(control, f6, True, CurrentTime);
        XFlush(control);
        listener.collect(seen, kSecond, [](const std::vector<SeenEvent>& e) {
            return strikeloom::testing::count_of(e, ButtonPress, 1) >= 1;
        });
        XTestFakeKeyEvent(control, f6, False, CurrentTime);
        XSync(control, False);
        for (const SeenEvent& e : seen) {
            if (e.type == ButtonPress) {
                ms.push_back(static_cast<double>(e.received_ns - sent) / 1e6);
                break;
            }
        }
        // Toggle off again and let the run end.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        XTestFakeKeyEvent(control, f6, True, CurrentTime);
        XSync(control, False);
        for (int w = 0; w < 500 && console.running(); ++w) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        XTestFakeKeyEvent(control, f6, False, CurrentTime);
        XSync(control, False);
        listener.collect(seen, 30'000'000);  // drain the run's last click
    }
    console.configure(10, 0, 0);
    return ms;
}

struct Key {
    std::string who, when;
    double rate;
    bool operator<(const Key& o) const { return std::tie(who, when, rate) < std::tie(o.who, o.when, o.rate); }
};
using Results = std::map<Key, Figures>;

// One line per target: the target, our figure, and xdotool's beside it.
void print_targets(const Results& r, const std::vector<double>& hotkey_ms) {
    const auto get = [&](const char* who, const char* when, double rate) -> const Figures* {
        const auto it = r.find({who, when, rate});
        return it == r.end() ? nullptr : &it->second;
    };
    const auto line = [](const char* what, const char* target, const std::string& figure, const std::string& beside) {
        std::printf("target %-44s %-16s %-12s %s\n", what, target, figure.c_str(), beside.c_str());
    };
    const auto fmt = [](const char* form, double v) {
        char text[48];
        std::snprintf(text, sizeof text, form, v);
        return std::string(text);
    };
    std::printf("\n%-51s %-16s %-12s %s\n", "targets at the X server", "target", "ours", "beside");
    for (const double rate : {100.0, 1000.0}) {
        const Figures* q = get("ours", "quiet", rate);
        const Figures* x = get("xdotool", "quiet", rate);
        if (q == nullptr) continue;
        const std::string at = fmt("%.0f/s", rate);
        line(("CPU s per 1000 clicks, quiet, " + at).c_str(), rate == 100 ? "<= 0.060" : "<= 0.040",
             fmt("%.4f", q->cpu_per_1000), x ? fmt("xdotool %.4f", x->cpu_per_1000) : "");
        if (const Figures* l = get("ours", "loaded", rate)) {
            const Figures* xl = get("xdotool", "loaded", rate);
            line(("CPU s per 1000 clicks, loaded, " + at).c_str(), "<= 1.5 x quiet",
                 fmt("%.2f x", l->cpu_per_1000 / q->cpu_per_1000),
                 fmt("%.4f s", l->cpu_per_1000) + (xl ? fmt("; xdotool %.4f", xl->cpu_per_1000) : ""));
        }
        line(("rate error, quiet, " + at).c_str(), "within 0.01 %", fmt("%+.4f %%", 100 * (q->rate / rate - 1)),
             x ? fmt("xdotool %+.2f %%", 100 * (x->rate / rate - 1)) : "");
        line(("p99 lateness at the server, quiet, " + at).c_str(), "<= 0.25 ms", fmt("%.3f ms", q->late_p99_ms), "");
    }
    if (const Figures* f = get("ours", "quiet", 10000)) {
        line("rate at 10000/s", ">= 99.9 %", fmt("%.3f %%", 100 * f->rate / 10000), "");
    }
    line("hotkey key-down to first press, median", "<= 1.5 ms", fmt("%.2f ms", percentile(hotkey_ms, 0.5)), "");
    line("hotkey key-down to first press, p95", "<= 3 ms", fmt("%.2f ms", percentile(hotkey_ms, 0.95)), "");
}

std::string load_average() {
    char text[64] = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fgets(text, sizeof text, f) == nullptr) text[0] = '\0';
        std::fclose(f);
    }
    std::string s = text;
    const std::size_t third = s.find(' ', s.find(' ', s.find(' ') + 1) + 1);
    return s.substr(0, third);
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    int load = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) load = std::atoi(argv[++i]);
    }
    const double seconds = quick ? 1 : 5;

    strikeloom::testing::Xvfb server;
    std::string why;
    if (!server.start(why)) {
        std::fprintf(stderr, "x11_bench: %s\n", why.c_str());
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    Listener listener;
    Display* control = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(control, 0, 960, 540, CurrentTime);
    XSync(control, False);
    Console console;
    if (!console.start()) {
        std::fprintf(stderr, "x11_bench: cannot start %s\n", STRIKELOOM_CONSOLE);
        return 1;
    }
    console.configure(10, 0, 0);

    std::printf(
        "x11_bench on Xvfb %s, %.0f s per measurement, %u processors, load average %s;\n"
        "ours: %s --backend x11\n\n",
        server.display().c_str(), seconds, std::thread::hardware_concurrency(), load_average().c_str(),
        STRIKELOOM_CONSOLE);
    std::printf("%-8s %-6s %9s %7s %8s %12s %12s %9s %9s %9s %12s\n", "who", "when", "target", "clicks", "received",
                "measured/s", "error", "late med", "late p99", "late max", "cpu s/1000");
    Results results;
    const auto measured = [&](const char* who, const char* when, double rate, int clicks, const Figures& f) {
        print_row(who, when, rate, clicks, f);
        results[{who, when, rate}] = f;
    };
    for (double rate : {10.0, 100.0, 1000.0, 10000.0}) {
        const int clicks = static_cast<int>(rate * seconds);
        measured("ours", "quiet", rate, clicks, ours(console, listener, rate, clicks));
        if (rate <= 1000) measured("xdotool", "quiet", rate, clicks, xdotool(listener, rate, clicks));
    }
    if (load > 0) {
        const Load busy(load);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (double rate : {100.0, 1000.0}) {
            const int clicks = static_cast<int>(rate * seconds);
            measured("ours", "loaded", rate, clicks, ours(console, listener, rate, clicks));
            measured("xdotool", "loaded", rate, clicks, xdotool(listener, rate, clicks));
        }
        std::printf("(loaded: beside %d busy loops; load average then %s)\n", load, load_average().c_str());
    }

    const std::vector<double> ms = hotkey_latencies(console, listener, control, quick ? 10 : 50);
    std::printf("\nhotkey key-down to first press: %zu trials, median %.2f ms, p95 %.2f ms, max %.2f ms\n", ms.size(),
                percentile(ms, 0.5), percentile(ms, 0.95), percentile(ms, 1.0));
    print_targets(results, ms);
    std::printf("load average at the end: %s\n", load_average().c_str());
    XCloseDisplay(control);
    return 0;
}
