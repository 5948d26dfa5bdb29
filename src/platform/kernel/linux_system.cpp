#include "platform/kernel/linux_system.h"

#include <errno.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace strikeloom::kernel {
namespace {

// Raises the calling thread's scheduling priority as far as the process may
// (never a real-time policy: the worker spins and must not be able to freeze
// a desktop), and asks for the finest timer slack. Both are put back when
// the run ends.
class NiceAndSlack final : public ThreadTuning {
public:
    static constexpr int kTargetNice = -10;

    NiceAndSlack() : tid_(static_cast<id_t>(gettid())) {
        errno = 0;
        const int current = getpriority(PRIO_PROCESS, tid_);
        if (errno == 0) {
            old_nice_ = current;
            // A nice value of -10 is as high as a "highest" thread priority
            // needs to go. Without the capability to set it, RLIMIT_NICE
            // allows values down to 20 - limit; with neither, nothing changes.
            if (setpriority(PRIO_PROCESS, tid_, kTargetNice) == 0) {
                changed_nice_ = true;
            } else if (rlimit limit{}; getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
                const int allowed = std::max(kTargetNice, 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40)));
                changed_nice_ = allowed < current && setpriority(PRIO_PROCESS, tid_, allowed) == 0;
            }
        }
        const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        if (slack >= 0) {
            old_slack_ = static_cast<unsigned long>(slack);
            changed_slack_ = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
        }
    }
    ~NiceAndSlack() override {
        if (changed_slack_) prctl(PR_SET_TIMERSLACK, old_slack_, 0, 0, 0);
        if (changed_nice_) setpriority(PRIO_PROCESS, tid_, old_nice_);
    }
    NiceAndSlack(const NiceAndSlack&) = delete;
    NiceAndSlack& operator=(const NiceAndSlack&) = delete;

private:
    id_t tid_;
    int old_nice_ = 0;
    bool changed_nice_ = false;
    unsigned long old_slack_ = 0;
    bool changed_slack_ = false;
};

void* thread_main(void* arg) {
    std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(arg));
    (*task)();
    return nullptr;
}

}  // namespace

Instant LinuxSystem::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Instant(Nanos(static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
}

void LinuxSystem::sleep_for(Nanos duration) {
    if (duration <= Nanos::zero()) return;
    timespec rel{};
    rel.tv_sec = static_cast<time_t>(duration.count() / 1'000'000'000);
    rel.tv_nsec = static_cast<long>(duration.count() % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &rel, &rel) == EINTR) {
    }
}

// An absolute deadline on the same clock as now(): a sleep that is
// interrupted or starts late still ends at the deadline.
void LinuxSystem::sleep_until(Instant deadline) {
    const std::int64_t ns = deadline.time_since_epoch().count();
    if (ns <= 0) return;
    timespec at{};
    at.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    at.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

void LinuxSystem::spin_hint() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// pthread directly: a thread that cannot be created is reported, not thrown.
bool LinuxSystem::spawn_detached(std::function<void()> task) {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, thread_main, owned.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return false;
    static_cast<void>(owned.release());  // the thread owns it now
    return true;
}

std::unique_ptr<ThreadTuning> LinuxSystem::tune_worker_thread() { return std::make_unique<NiceAndSlack>(); }

std::uint64_t LinuxSystem::random_seed() {
    std::uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) return seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::shared_ptr<Platform> platform_with(std::shared_ptr<Input> input) {
    // One system for every platform of the process: it holds no state.
    static const auto system = std::make_shared<LinuxSystem>();
    return std::make_shared<Platform>(system, std::move(input));
}

}  // namespace strikeloom::kernel
