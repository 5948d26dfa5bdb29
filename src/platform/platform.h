// The seam between the click engine and the operating system.
//
// The engine, the hotkey watcher and the commands reach the machine only
// through this interface: time, sleeping, the worker thread's tuning, the
// cursor and the primary monitor, key states and the input injector. Each
// backend (src/platform/<name>/) implements it; tests implement it with a
// fake clock and a recording injector.
//
// This header must stay free of OS headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"

namespace strikeloom {

// The monotonic clock of the platform. Its epoch is arbitrary but fixed for
// the life of the process; readings are nanoseconds and never negative.
struct MonotonicClock {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<MonotonicClock>;
    static constexpr bool is_steady = true;
};
using Instant = MonotonicClock::time_point;
using Nanos = std::chrono::nanoseconds;

// Where the cursor is, relative to the primary monitor's top-left corner,
// and the primary monitor's size in pixels. A cursor on another monitor lies
// outside 0..width-1 / 0..height-1.
struct CursorSample {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Reads the cursor for one thread (a run's worker). Opened per run.
class CursorProbe {
public:
    virtual ~CursorProbe() = default;
    // Nothing when the position cannot be read right now.
    virtual std::optional<CursorSample> sample() = 0;
};

// Reads physical key states for one thread (the hotkey watcher).
class KeyStateReader {
public:
    virtual ~KeyStateReader() = default;
    // Takes one reading of the whole keyboard; is_down answers from the
    // latest reading. The watcher calls it once per poll, so the keys of one
    // poll come from one reading (and one request to a display server).
    virtual void read_keyboard() {}
    // Whether the key with this Windows virtual-key code is down. The generic
    // modifier codes 0x10 (Shift), 0x11 (Ctrl) and 0x12 (Alt) count the left
    // and the right key together.
    virtual bool is_down(std::uint32_t vk) = 0;
};

// Sends the input of one run. Built at the start of the run by the worker,
// used only by that thread, closed (destroyed) when the run ends. Press and
// release report nothing; their outcome is not checked.
class Injector {
public:
    virtual ~Injector() = default;
    virtual void press() = 0;
    virtual void release() = 0;
};

struct BuiltInjector {
    std::unique_ptr<Injector> injector;
    // The run's status message: "Clicking", or the text of the key path.
    std::string message;
};

// Holds the worker thread's raised priority and fine timer resolution;
// restores both when destroyed.
class ThreadTuning {
public:
    virtual ~ThreadTuning() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Time.
    virtual Instant now() = 0;
    virtual void sleep_for(Nanos duration) = 0;
    virtual void spin_hint() = 0;

    // Threads. spawn_detached runs the task on a new detached thread and
    // reports whether the thread could be created.
    virtual bool spawn_detached(std::function<void()> task) = 0;
    virtual std::unique_ptr<ThreadTuning> tune_worker_thread() = 0;

    // 64 unpredictable bits from the operating system.
    virtual std::uint64_t random_seed() = 0;

    // Per-thread handles. Either may return a handle that reports nothing
    // (no display): the cursor probe then samples nothing, the key reader
    // never reports a key down.
    virtual std::unique_ptr<CursorProbe> open_cursor_probe() = 0;
    virtual std::unique_ptr<KeyStateReader> open_key_reader() = 0;

    // key_active: a keyboard run with a key; otherwise the run clicks the
    // configured mouse button.
    virtual BuiltInjector build_injector(const Config& config, bool key_active) = 0;

    // Releases every button and key that a live injector holds down at this
    // instant and keeps injectors from pressing again. For the way out of
    // the process, which ends runs without stopping them. Call it from an
    // ordinary thread (the shell's main loop), never from a signal handler.
    virtual void release_held_input() = 0;
};

}  // namespace strikeloom
