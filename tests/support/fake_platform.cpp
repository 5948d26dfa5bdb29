#include "support/fake_platform.h"

#include <thread>

namespace strikeloom::testing {
namespace {

thread_local bool on_worker_thread = false;

class RecordingInjector final : public Injector {
public:
    explicit RecordingInjector(std::shared_ptr<FakePlatform> p) : platform_(std::move(p)) {}
    void press() override { platform_->record(InputEvent::Press); }
    void release() override { platform_->record(InputEvent::Release); }

private:
    std::shared_ptr<FakePlatform> platform_;
};

class ScriptedCursor final : public CursorProbe {
public:
    explicit ScriptedCursor(std::shared_ptr<FakePlatform> p) : platform_(std::move(p)) {}
    std::optional<CursorSample> sample() override {
        return platform_->cursor ? platform_->cursor() : std::nullopt;
    }

private:
    std::shared_ptr<FakePlatform> platform_;
};

class HeldKeys final : public KeyStateReader {
public:
    HeldKeys(const std::set<std::uint32_t>& keys, std::mutex& m) : keys_(keys), mutex_(m) {}
    bool is_down(std::uint32_t vk) override {
        std::lock_guard lock(mutex_);
        return keys_.count(vk) > 0;
    }

private:
    const std::set<std::uint32_t>& keys_;
    std::mutex& mutex_;
};

class CountedTuning final : public ThreadTuning {
public:
    explicit CountedTuning(std::atomic<int>& alive) : alive_(alive) { alive_.fetch_add(1); }
    ~CountedTuning() override { alive_.fetch_sub(1); }

private:
    std::atomic<int>& alive_;
};

}  // namespace

void FakePlatform::hold_key(std::uint32_t vk, bool down) {
    std::lock_guard lock(mutex_);
    if (down) {
        keys_down_.insert(vk);
    } else {
        keys_down_.erase(vk);
    }
}

std::vector<InputEvent> FakePlatform::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::string FakePlatform::last_message_built() const {
    std::lock_guard lock(mutex_);
    return message_;
}

bool FakePlatform::last_key_active() const {
    std::lock_guard lock(mutex_);
    return key_active_;
}

void FakePlatform::sleep_for(Nanos duration) {
    if (!on_worker_thread) {
        std::this_thread::sleep_for(duration);
        return;
    }
    if (duration > Nanos::zero()) clock_ns.fetch_add(duration.count());
}

void FakePlatform::spin_hint() {
    spins.fetch_add(1, std::memory_order_relaxed);
    clock_ns.fetch_add(spin_step_ns.load());
}

bool FakePlatform::spawn_detached(std::function<void()> task) {
    if (refuse_threads.load()) return false;
    threads_started.fetch_add(1);
    if (!watcher_spawned_.exchange(true)) {
        if (!run_watcher) return true;  // parked: the test polls by hand
        std::thread(std::move(task)).detach();
        return true;
    }
    if (park_workers.load()) {
        std::lock_guard lock(mutex_);
        parked_.push_back(std::move(task));
        return true;
    }
    start_worker(std::move(task));
    return true;
}

void FakePlatform::start_worker(std::function<void()> task) {
    std::thread([task = std::move(task)] {
        on_worker_thread = true;
        task();
    }).detach();
}

void FakePlatform::release_parked_workers() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(parked_);
    }
    for (auto& task : tasks) start_worker(std::move(task));
}

std::unique_ptr<ThreadTuning> FakePlatform::tune_worker_thread() {
    return std::make_unique<CountedTuning>(tunings_alive_);
}

std::unique_ptr<CursorProbe> FakePlatform::open_cursor_probe() {
    return std::make_unique<ScriptedCursor>(shared_from_this());
}

std::unique_ptr<KeyStateReader> FakePlatform::open_key_reader() {
    return std::make_unique<HeldKeys>(keys_down_, mutex_);
}

BuiltInjector FakePlatform::build_injector(const Config& config, bool key_active) {
    {
        std::lock_guard lock(mutex_);
        key_active_ = key_active;
        message_ = key_active ? "Clicking (kernel input)" : "Clicking";
    }
    (void)config;
    return {std::make_unique<RecordingInjector>(shared_from_this()), last_message_built()};
}

void FakePlatform::record(InputEvent::Kind kind) {
    const InputEvent e{kind, now()};
    {
        std::lock_guard lock(mutex_);
        events_.push_back(e);
    }
    if (on_input) on_input(e);
}

}  // namespace strikeloom::testing
