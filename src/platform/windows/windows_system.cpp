#include "platform/windows/windows_system.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <mmsystem.h>
#include <immintrin.h>
// clang-format on

#include <algorithm>
#include <utility>

#include "platform/windows/handle.h"

namespace strikeloom::windows {
namespace {

// Not in every SDK's headers: the waitable timer that wakes at the
// requested time instead of at the next tick of the system timer
// (Windows 10 1803 and later; older systems refuse it, and Sleep serves).
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// The worker thread at the highest normal priority, and the system timer
// at 1 ms, for the length of a run; both are put back at its end.
class PriorityAndPeriod final : public ThreadTuning {
public:
    PriorityAndPeriod() : thread_(GetCurrentThread()), old_priority_(GetThreadPriority(thread_)) {
        SetThreadPriority(thread_, THREAD_PRIORITY_HIGHEST);
        period_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    ~PriorityAndPeriod() override {
        if (period_) timeEndPeriod(1);
        if (old_priority_ != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(thread_, old_priority_);
    }
    PriorityAndPeriod(const PriorityAndPeriod&) = delete;
    PriorityAndPeriod& operator=(const PriorityAndPeriod&) = delete;

private:
    HANDLE thread_;  // the pseudo handle of the calling thread: nothing to close
    int old_priority_;
    bool period_ = false;
};

// One high-resolution waitable timer per thread that sleeps, made at its
// first sleep; an invalid handle where the system has none.
HANDLE thread_timer() {
    thread_local const Handle timer(
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    return timer.get();
}

DWORD WINAPI thread_main(void* arg) {
    std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(arg));
    (*task)();
    return 0;
}

}  // namespace

WindowsSystem::WindowsSystem() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    ticks_per_second_ = std::max<std::int64_t>(frequency.QuadPart, 1);
}

// The performance counter in nanoseconds, split so that the product cannot
// overflow for any counter value.
Instant WindowsSystem::now() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const std::int64_t ticks = counter.QuadPart;
    const std::int64_t whole = ticks / ticks_per_second_;
    const std::int64_t part = ticks % ticks_per_second_;
    return Instant(Nanos(whole * 1'000'000'000 + part * 1'000'000'000 / ticks_per_second_));
}

void WindowsSystem::sleep_for(Nanos duration) {
    if (duration <= Nanos::zero()) return;
    if (HANDLE timer = thread_timer(); timer != nullptr) {
        // A relative due time, negative, in 100 ns units, rounded up.
        LARGE_INTEGER due{};
        due.QuadPart = -((duration.count() + 99) / 100);
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0) {
            WaitForSingleObject(timer, INFINITE);
            return;
        }
    }
    const std::int64_t ms = (duration.count() + 999'999) / 1'000'000;
    Sleep(static_cast<DWORD>(std::min<std::int64_t>(ms, INFINITE - 1)));
}

// The timers take relative times only on the counter's clock; the wait is
// measured from now, and a late start ends late by no more than it started.
void WindowsSystem::sleep_until(Instant deadline) { sleep_for(deadline - now()); }

void WindowsSystem::spin_hint() { _mm_pause(); }

// CreateThread, not std::thread: a thread that cannot be created is
// reported, not thrown.
bool WindowsSystem::spawn_detached(std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    const Handle thread(CreateThread(nullptr, 0, thread_main, owned.get(), 0, nullptr));
    if (!thread) return false;
    static_cast<void>(owned.release());  // the thread owns it now
    return true;
}

std::unique_ptr<ThreadTuning> WindowsSystem::tune_worker_thread() { return std::make_unique<PriorityAndPeriod>(); }

std::uint64_t WindowsSystem::random_seed() {
    std::uint64_t seed = 0;
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed, BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0) {
        return seed;
    }
    // Never reached on a working system; the counter still differs per run.
    return static_cast<std::uint64_t>(now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ULL;
}

std::shared_ptr<Platform> platform_with(std::shared_ptr<Input> input) {
    static const auto system = std::make_shared<WindowsSystem>();
    return std::make_shared<Platform>(system, std::move(input));
}

}  // namespace strikeloom::windows
