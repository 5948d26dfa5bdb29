/*
 * Plays both the system and the input side of the platform for engine tests, on a clock that
 * worker sleeps and spin hints push forward. Thread-local flags, set as a thread starts, decide
 * whether a sleep moves clock_ns or really waits. The injectors report to record(), which stamps
 * each event with that clock, stores it and then calls the test's hook. mutex_ guards the event,
 * key, request and parked-task data, while the clock and the counters are atomics.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <thread>

#include "platform/common/key_strokes.h"

namespace strikeloom::testing {
namespace {

// Both stay false on a thread this fake did not start, such as the test's own, so its sleeps take
// real time.
thread_local bool on_worker_thread = false;
thread_local bool on_watcher_thread = false;

// Shares ownership of the fake, so a detached worker that still holds its injector keeps the fake
// alive.
class RecordingInjector final : public Injector {
public:
    RecordingInjector(std::shared_ptr<FakePlatform> p, const InjectorRequest& request)
        : platform_(std::move(p)), request_(request) {}
    void press() override { platform_->record(InputEvent::Press, request_); }
    void release() override { platform_->record(InputEvent::Release, request_); }
    bool move_to(const ScreenPoint& point) override {
        if (!platform_->injectors_move.load()) return false;
        platform_->record(InputEvent::Move, request_, point);
        return true;
    }

private:
    std::shared_ptr<FakePlatform> platform_;
    const InjectorRequest request_;
};

class ScriptedCursor final : public CursorProbe {
public:
    explicit ScriptedCursor(std::shared_ptr<FakePlatform> p) : platform_(std::move(p)) {}
    std::optional<CursorSample> sample() override { return platform_->cursor ? platform_->cursor() : std::nullopt; }

private:
    std::shared_ptr<FakePlatform> platform_;
};

// Refers to the fake's own set and mutex and owns neither, so the fake must outlive it; keys held
// or let go after it was opened are seen.
class HeldKeys final : public KeyStateReader {
public:
    HeldKeys(const std::set<std::uint32_t>& keys, std::mutex& m) : keys_(keys), mutex_(m) {}
    bool is_down(std::uint32_t vk) override {
        std::lock_guard lock(mutex_);
        return keys_.contains(vk);
    }

private:
    const std::set<std::uint32_t>& keys_;
    std::mutex& mutex_;
};

// Counts by lifetime: the number falls when a worker drops its tuning, whichever way it leaves.
class CountedTuning final : public ThreadTuning {
public:
    explicit CountedTuning(std::atomic<int>& alive) : alive_(alive) { alive_.fetch_add(1); }
    ~CountedTuning() override { alive_.fetch_sub(1); }

private:
    std::atomic<int>& alive_;
};

}  // namespace

std::shared_ptr<Platform> FakePlatform::platform() {
    const std::shared_ptr<FakePlatform> self = shared_from_this();
    // Both pointers share the fake's reference count, so the platform keeps it alive. The fake
    // must already be owned by a shared_ptr, or shared_from_this() throws.
    return std::make_shared<Platform>(std::shared_ptr<System>(self, self.get()),
                                      std::shared_ptr<Input>(self, self.get()));
}

void FakePlatform::hold_key(std::uint32_t vk, bool down) {
    std::lock_guard lock(mutex_);
    if (down) {
        keys_down_.insert(vk);
    } else {
        keys_down_.erase(vk);
    }
}

void FakePlatform::set_held_by_runs(const KeySet& keys) {
    std::lock_guard lock(mutex_);
    held_ = keys;
}

std::vector<InputEvent> FakePlatform::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

InjectorRequest FakePlatform::last_spec() const {
    std::lock_guard lock(mutex_);
    return request_;
}

std::vector<Instant> FakePlatform::probe_attempts() const {
    std::lock_guard lock(mutex_);
    return probe_attempts_;
}

void FakePlatform::sleep_for(Nanos duration) {
    if (on_worker_thread) {
        sleep_until(now() + duration);
        return;
    }
    if (on_watcher_thread) watcher_polls.fetch_add(1);
    std::this_thread::sleep_for(duration);
}

void FakePlatform::sleep_until(Instant deadline) {
    if (!on_worker_thread) {
        std::this_thread::sleep_for(deadline - now());
        return;
    }
    const std::int64_t target = deadline.time_since_epoch().count();
    std::int64_t current = clock_ns.load();
    const std::int64_t asked = target - current;
    std::int64_t longest = longest_worker_sleep_ns.load();
    // A failed exchange reloads `longest`, so the maximum holds when several workers sleep at
    // once. A deadline already past gives a negative `asked` and changes nothing.
    while (asked > longest && !longest_worker_sleep_ns.compare_exchange_weak(longest, asked)) {
    }
    // The clock never steps back here: from 100, with sleeps until 300 and 200, if 300 is stored
    // first the other exchange reloads 300 and its loop ends.
    while (target > current && !clock_ns.compare_exchange_weak(current, target)) {
    }
}

void FakePlatform::spin_hint() {
    spins.fetch_add(1, std::memory_order_relaxed);
    clock_ns.fetch_add(spin_step_ns.load());
}

bool FakePlatform::spawn_detached(std::function<void()> task) {
    if (refuse_threads.load()) return false;
    threads_started.fetch_add(1);
    // Comes before the parking test, so the watcher runs even with park_workers set. The exchange
    // lets one thread only take this role.
    if (run_watcher && !watcher_spawned_.exchange(true)) {
        std::thread([task = std::move(task)] {
            on_watcher_thread = true;
            task();
        }).detach();
        return true;
    }
    if (park_workers.load()) {
        std::lock_guard lock(mutex_);
        // The caller is told true, as for a thread that was started but has not been scheduled
        // yet.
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
        for (auto& task : parked_) {
            // The emptied slot stays in parked_, so the indexes of the other runs keep their
            // meaning and no task is started twice.
            if (task) tasks.push_back(std::exchange(task, nullptr));
        }
    }
    for (auto& task : tasks) start_worker(std::move(task));
}

void FakePlatform::release_parked_worker(std::size_t index) {
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        // An index out of range, or one already released, leaves `task` empty and nothing starts.
        if (index < parked_.size()) task = std::exchange(parked_[index], nullptr);
    }
    if (task) start_worker(std::move(task));
}

std::unique_ptr<ThreadTuning> FakePlatform::tune_worker_thread() {
    return std::make_unique<CountedTuning>(tunings_alive_);
}

std::unique_ptr<CursorProbe> FakePlatform::open_cursor_probe() {
    {
        std::lock_guard lock(mutex_);
        probe_attempts_.push_back(now());
    }
    int refused = refuse_cursor_probes.load();
    // Takes one refusal without going below zero, also when probes are opened at the same time.
    // `refused` keeps the count from before: with 2 set, two attempts see 2 and 1 and get null,
    // and the third sees 0 and opens.
    while (refused > 0 && !refuse_cursor_probes.compare_exchange_weak(refused, refused - 1)) {
    }
    if (refused > 0) return nullptr;
    return std::make_unique<ScriptedCursor>(shared_from_this());
}

std::unique_ptr<KeyStateReader> FakePlatform::open_key_reader() {
    return std::make_unique<HeldKeys>(keys_down_, mutex_);
}

BuiltInjector FakePlatform::build_injector(const InjectorRequest& request) {
    std::string refused;
    {
        std::lock_guard lock(mutex_);
        request_ = request;
        refused = refused_;
    }
    injectors_built.fetch_add(1);
    return {std::make_unique<RecordingInjector>(shared_from_this(), request),
            request.key ? InputPath::Kernel : InputPath::Normal, Reach::Desktop, std::move(refused)};
}

KeySet FakePlatform::held_keys() {
    std::lock_guard lock(mutex_);
    return held_;
}

void FakePlatform::record(InputEvent::Kind kind, const InjectorRequest& request, ScreenPoint point) {
    const InputEvent e{kind, now(), point};
    {
        std::lock_guard lock(mutex_);
        events_.push_back(e);
        // A press or release replaces what was held, including what set_held_by_runs() put there;
        // a move leaves it alone. Only a key press then fills it again, with the keys its strokes
        // press.
        if (kind != InputEvent::Move) held_ = {};
        if (kind == InputEvent::Press && request.key) {
            const common::KeyStrokes strokes = common::key_strokes(request.key_vk, request.upper);
            for (const std::uint32_t vk : strokes.press_list()) held_.add(vk);
        }
    }
    // Called with mutex_ free, so the hook may use events() or hold_key(), which lock it
    // themselves.
    if (on_input) on_input(e);
}

}  // namespace strikeloom::testing
