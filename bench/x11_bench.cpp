// x11_bench: what the X server receives from Strikeloom's x11 backend, and
// from xdotool beside it, timed at a listener window on receipt with the
// monotonic clock. Runs on a private Xvfb that it starts and stops itself,
// never on the desktop.
//
//   build/main/bench/x11_bench [--quick]
//
// Prints, per cadence, the clicks per second measured between the first and
// the last press that reached the listener, and the hotkey latency: from the
// hotkey's key-down (sent with XTest) to the first press at the listener.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "support/xvfb.h"

// Xlib last: its macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/x_listener.h"
#undef Status

namespace {

using strikeloom::Config;
using strikeloom::Engine;
using strikeloom::testing::Listener;
using strikeloom::testing::monotonic_now_ns;
using strikeloom::testing::SeenEvent;

struct Measured {
    int presses = 0;
    double rate = 0;  // clicks per second between the first and the last press
};

Measured measure(const std::vector<SeenEvent>& events) {
    Measured m;
    std::int64_t first = 0, last = 0;
    for (const SeenEvent& e : events) {
        if (e.type != ButtonPress) continue;
        if (m.presses == 0) first = e.received_ns;
        last = e.received_ns;
        ++m.presses;
    }
    if (m.presses >= 2 && last > first) m.rate = (m.presses - 1) / (static_cast<double>(last - first) / 1e9);
    return m;
}

bool enough(const std::vector<SeenEvent>& e, int n) { return strikeloom::testing::count_of(e, ButtonRelease, 1) >= n; }

Config quiet_config() {
    Config c;
    c.hotkeyVk = 0;
    c.cpsOffsetEnabled = false;
    return c;
}

Measured ours(Engine& engine, Listener& listener, double rate, int clicks) {
    Config c = quiet_config();
    c.rate = rate;
    c.clickLimit = static_cast<std::uint64_t>(clicks);
    std::vector<SeenEvent> seen;
    seen.reserve(static_cast<std::size_t>(clicks) * 2 + 16);
    engine.apply_config(c);
    engine.start();
    listener.collect(seen, 2'000'000'000, [&](const std::vector<SeenEvent>& e) { return enough(e, clicks); });
    engine.wait_for_workers(std::chrono::seconds(10));
    return measure(seen);
}

Measured xdotool(Listener& listener, double rate, int clicks) {
    const int delay_ms = static_cast<int>(1000 / rate);
    const std::string command =
        "xdotool click --repeat " + std::to_string(clicks) + " --delay " + std::to_string(delay_ms) + " 1";
    std::vector<SeenEvent> seen;
    seen.reserve(static_cast<std::size_t>(clicks) * 2 + 16);
    int status = 0;
    std::thread run([&] { status = std::system(command.c_str()); });
    listener.collect(seen, 2'000'000'000, [&](const std::vector<SeenEvent>& e) { return enough(e, clicks); });
    run.join();
    if (status != 0) std::fprintf(stderr, "x11_bench: \"%s\" failed (%d)\n", command.c_str(), status);
    return measure(seen);
}

void print_rate(const char* who, double target, int clicks, const Measured& m) {
    std::printf("%-8s %8.0f/s %7d %9d %12.3f %+9.3f %%  %6.2f %%\n", who, target, clicks, m.presses, m.rate,
                100 * (m.rate / target - 1), 100 * m.rate / target);
}

// Hotkey (F6, toggle) pressed with XTest to the first press at the listener.
std::vector<double> hotkey_latencies(Engine& engine, Listener& listener, Display* control, int trials) {
    Config c = quiet_config();
    c.rate = 10;
    c.hotkeyVk = 0x75;
    engine.apply_config(c);
    const KeyCode f6 = XKeysymToKeycode(control, XK_F6);
    std::vector<double> ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < trials; ++i) {
        std::vector<SeenEvent> seen;
        // Spread the presses over 5 ms (a polling watcher's interval).
        std::this_thread::sleep_for(std::chrono::microseconds(20'000 + (i * 1'237) % 5'000));
        const std::int64_t sent = monotonic_now_ns();
        XTestFakeKeyEvent(control, f6, True, CurrentTime);
        XFlush(control);
        listener.collect(seen, 1'000'000'000, [](const std::vector<SeenEvent>& e) {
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
        for (int w = 0; w < 200 && engine.status().running; ++w)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        XTestFakeKeyEvent(control, f6, False, CurrentTime);
        XSync(control, False);
        engine.wait_for_workers(std::chrono::seconds(5));
        listener.collect(seen, 30'000'000);  // drain the run's last click
    }
    Config off = quiet_config();
    engine.apply_config(off);
    return ms;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double seconds = quick ? 1 : 5;

    strikeloom::testing::Xvfb server;
    std::string why;
    if (!server.start(why)) {
        std::fprintf(stderr, "x11_bench: %s\n", why.c_str());
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    const strikeloom::BackendChoice x11 = strikeloom::open_backend("x11");
    if (!x11.platform) {
        std::fprintf(stderr, "x11_bench: %s\n", x11.error.c_str());
        return 1;
    }
    Listener listener;
    Display* control = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(control, 0, 960, 540, CurrentTime);
    XSync(control, False);
    auto engine = Engine::create(x11.platform);
    // The hotkey watcher runs beside the runs, as in the programs.
    strikeloom::HotkeyWatcher::launch(engine);
    engine->apply_config(quiet_config());

    std::printf("x11_bench on Xvfb %s, %.0f s per measurement\n\n", server.display().c_str(), seconds);
    std::printf("%-8s %10s %7s %9s %12s %11s  %8s\n", "who", "target", "clicks", "received", "measured/s", "error",
                "of target");
    for (double rate : {100.0, 1000.0}) {
        const int clicks = static_cast<int>(rate * seconds);
        print_rate("ours", rate, clicks, ours(*engine, listener, rate, clicks));
        print_rate("xdotool", rate, clicks, xdotool(listener, rate, clicks));
    }
    const int clicks = static_cast<int>(10000 * seconds);
    print_rate("ours", 10000, clicks, ours(*engine, listener, 10000, clicks));

    const std::vector<double> ms = hotkey_latencies(*engine, listener, control, quick ? 10 : 50);
    std::printf("\nhotkey key-down to first press: %zu trials, median %.2f ms, p95 %.2f ms, max %.2f ms\n", ms.size(),
                percentile(ms, 0.5), percentile(ms, 0.95), percentile(ms, 1.0));

    XCloseDisplay(control);
    // The engine's threads keep their connections to the end of the
    // process: leave before the server they are connected to goes away.
    std::fflush(nullptr);
    std::_Exit(0);
}
