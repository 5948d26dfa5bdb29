// A platform for the engine's unit tests: a virtual monotonic clock that the
// worker's sleeps and spins advance (so a ten-minute schedule runs in
// milliseconds and exactly), a recording injector, a scripted cursor and a
// settable keyboard.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace strikeloom::testing {

struct InputEvent {
    enum Kind { Press, Release, Move } kind;
    Instant at;
    ScreenPoint point{};  // where a Move put the pointer
};

class FakePlatform : public System, public Input, public std::enable_shared_from_this<FakePlatform> {
public:
    // The clock starts at an arbitrary positive reading.
    static constexpr std::int64_t kStart = 5'000'000'000;

    // The engine's view: this fake as both the system and the input part.
    std::shared_ptr<Platform> platform();

    // Clock: advanced by the sleeps (exactly) and spin hints (by spin_step)
    // of click workers. Every other thread (the test's, the watcher's)
    // sleeps in real time.
    std::atomic<std::int64_t> clock_ns{kStart};
    std::atomic<std::int64_t> spin_step_ns{1000};
    std::atomic<std::uint64_t> spins{0};
    // The longest sleep a click worker asked for.
    std::atomic<std::int64_t> longest_worker_sleep_ns{0};

    // Threads. With run_watcher set, the first thread asked for is the
    // hotkey watcher's (the test starts it); other tests drive a watcher's
    // polls themselves. Click workers run on real threads unless
    // park_workers is set: then they wait, as threads that have not been
    // scheduled yet, until released.
    bool run_watcher = false;
    std::atomic<bool> park_workers{false};
    std::atomic<bool> refuse_threads{false};
    std::atomic<int> threads_started{0};
    void release_parked_workers();
    // Releases the parked worker of the `index`-th run parked (from 0).
    void release_parked_worker(std::size_t index);
    // Polls the running watcher thread has completed (one sleep each).
    std::atomic<std::uint64_t> watcher_polls{0};

    std::uint64_t seed = 0x1234'5678'9abc'def0ull;

    // Cursor: called at every sample; nothing = cannot be read.
    std::function<std::optional<CursorSample>()> cursor;
    // The next this many probes cannot be opened (the display refuses).
    std::atomic<int> refuse_cursor_probes{0};
    // Every attempt to open a probe, opened or not, on the fake clock.
    std::vector<Instant> probe_attempts() const;

    // Keys held down, by virtual-key code.
    void hold_key(std::uint32_t vk, bool down);
    // What held_keys() answers until the next press or release of a run.
    void set_held_by_runs(const KeySet& keys);

    // What monitors() answers; nothing by default, as a backend without a
    // screen to read.
    std::optional<std::vector<ScreenRect>> screen;
    std::optional<std::vector<ScreenRect>> monitors() override { return screen; }

    // Whether injectors can place the pointer (a run at points needs it).
    std::atomic<bool> injectors_move{true};

    // Called after each recorded press / release / move, on the worker thread.
    std::function<void(const InputEvent&)> on_input;

    // What the injectors recorded, in order.
    std::vector<InputEvent> events() const;
    // Injectors built so far.
    std::atomic<int> injectors_built{0};
    // The request of the last injector built.
    InjectorRequest last_spec() const;
    int tunings_alive() const { return tunings_alive_.load(); }
    int release_held_calls() const { return release_held_calls_.load(); }

    // System.
    Instant now() override { return Instant(Nanos(clock_ns.load())); }
    void sleep_for(Nanos duration) override;
    void sleep_until(Instant deadline) override;
    void spin_hint() override;
    bool spawn_detached(std::function<void()> task) override;
    std::unique_ptr<ThreadTuning> tune_worker_thread() override;
    std::uint64_t random_seed() override { return seed; }

    // Input. A key run's injector is a kernel-input one, a mouse run's the
    // normal one; while a key run's press is down it holds its keys.
    std::unique_ptr<CursorProbe> open_cursor_probe() override;
    std::unique_ptr<KeyStateReader> open_key_reader() override;
    BuiltInjector build_injector(const InjectorRequest& request) override;
    KeySet held_keys() override;
    void release_held_input() override { release_held_calls_.fetch_add(1); }
    // Whether the desktop lets the cursor be read at all (not on Wayland).
    std::atomic<bool> cursor_readable{true};
    bool reads_cursor() const noexcept override { return cursor_readable.load(); }

    void record(InputEvent::Kind kind, const InjectorRequest& request, ScreenPoint point = {});

private:
    static void start_worker(std::function<void()> task);

    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;
    std::set<std::uint32_t> keys_down_;
    InjectorRequest request_;
    KeySet held_;
    std::vector<Instant> probe_attempts_;
    std::vector<std::function<void()>> parked_;
    std::atomic<bool> watcher_spawned_{false};
    std::atomic<int> tunings_alive_{0};
    std::atomic<int> release_held_calls_{0};
};

}  // namespace strikeloom::testing
