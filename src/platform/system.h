// The system part of the platform seam: the monotonic clock, sleeping, the
// processor's spin hint, threads and randomness. The same for every input
// backend of one operating system (src/platform/kernel/ on Linux).
//
// This header must stay free of OS headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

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

// Holds the worker thread's raised priority and fine timer resolution;
// restores both when destroyed.
class ThreadTuning {
public:
    virtual ~ThreadTuning() = default;
};

class System {
public:
    virtual ~System() = default;

    // Time.
    virtual Instant now() = 0;
    virtual void sleep_for(Nanos duration) = 0;
    // Sleeps until the clock reads `deadline` (at once when it is past).
    virtual void sleep_until(Instant deadline) = 0;
    virtual void spin_hint() = 0;

    // Threads. spawn_detached runs the task on a new detached thread and
    // reports whether the thread could be created.
    virtual bool spawn_detached(std::function<void()> task) = 0;
    virtual std::unique_ptr<ThreadTuning> tune_worker_thread() = 0;

    // 64 unpredictable bits from the operating system.
    virtual std::uint64_t random_seed() = 0;
};

}  // namespace strikeloom
