// A platform around another that counts the hotkey watcher's finished
// polls, so that a test can wait until the watcher has seen what the test
// just did instead of sleeping for some time. The watcher waits once at the
// end of every poll, on the thread that opened the key reader: a sleep of
// its poll interval, or a wait for key events that ended with an event or a
// wake; each is counted.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/platform.h"

namespace strikeloom::testing {

class PollCounting {
public:
    explicit PollCounting(std::shared_ptr<Platform> inner)
        : state_(std::make_shared<State>(std::move(inner))),
          platform_(std::make_shared<Platform>(std::make_shared<CountingSystem>(state_),
                                               std::make_shared<WatcherInput>(state_))) {}

    // What the engine should be created on. It shares the counts with this
    // object and may outlive it (a watcher thread lives on).
    std::shared_ptr<Platform> platform() const { return platform_; }

    std::uint64_t polls() const { return state_->polls.load(); }

    // Returns once a poll that began after this call has ended: it saw every
    // key and every engine change made before the call, and acted on them.
    // A watcher that waits for key events is woken for it.
    void wait_for_a_fresh_poll() const {
        const std::uint64_t now = polls();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (polls() < now + 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                // What the test checks next then fails; this says why.
                std::fprintf(stderr, "the hotkey watcher has not polled for 120 s\n");
                return;
            }
            if (KeyStateReader* keys = state_->keys.load()) keys->wake();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

private:
    struct State {
        explicit State(std::shared_ptr<Platform> p) : inner(std::move(p)) {}
        std::shared_ptr<Platform> inner;
        std::atomic<std::thread::id> watcher{};
        std::atomic<std::uint64_t> polls{0};
        std::atomic<KeyStateReader*> keys{nullptr};  // the watcher's; lives as long as the process
    };

    class CountingKeys final : public KeyStateReader {
    public:
        CountingKeys(std::unique_ptr<KeyStateReader> inner, std::shared_ptr<State> state)
            : inner_(std::move(inner)), owner_(std::move(state)) {}
        void read_keyboard() override { inner_->read_keyboard(); }
        bool is_down(std::uint32_t vk) override { return inner_->is_down(vk); }
        bool wait_for_keys(Nanos max) override {
            const bool arrived = inner_->wait_for_keys(max);
            if (arrived) owner_->polls.fetch_add(1);
            return arrived;
        }
        void wake() noexcept override { inner_->wake(); }

    private:
        std::unique_ptr<KeyStateReader> inner_;
        std::shared_ptr<State> owner_;
    };

    class CountingSystem final : public System {
    public:
        explicit CountingSystem(std::shared_ptr<State> state) : owner_(std::move(state)) {}
        Instant now() override { return owner_->inner->system().now(); }
        void sleep_for(Nanos duration) override {
            if (std::this_thread::get_id() == owner_->watcher.load()) owner_->polls.fetch_add(1);
            owner_->inner->system().sleep_for(duration);
        }
        void sleep_until(Instant deadline) override { owner_->inner->system().sleep_until(deadline); }
        void spin_hint() override { owner_->inner->system().spin_hint(); }
        bool spawn_detached(std::function<void()> task) override {
            return owner_->inner->system().spawn_detached(std::move(task));
        }
        std::unique_ptr<ThreadTuning> tune_worker_thread() override {
            return owner_->inner->system().tune_worker_thread();
        }
        std::uint64_t random_seed() override { return owner_->inner->system().random_seed(); }

    private:
        std::shared_ptr<State> owner_;
    };

    class WatcherInput final : public Input {
    public:
        explicit WatcherInput(std::shared_ptr<State> state) : owner_(std::move(state)) {}
        std::unique_ptr<CursorProbe> open_cursor_probe() override { return owner_->inner->input().open_cursor_probe(); }
        std::unique_ptr<KeyStateReader> open_key_reader() override {
            owner_->watcher.store(std::this_thread::get_id());
            std::unique_ptr<KeyStateReader> inner = owner_->inner->input().open_key_reader();
            if (!inner) return nullptr;
            auto keys = std::make_unique<CountingKeys>(std::move(inner), owner_);
            owner_->keys.store(keys.get());
            return keys;
        }
        BuiltInjector build_injector(const InjectorRequest& request) override {
            return owner_->inner->input().build_injector(request);
        }
        KeySet held_keys() override { return owner_->inner->input().held_keys(); }
        void release_held_input() override { owner_->inner->input().release_held_input(); }
        bool reads_cursor() const noexcept override { return owner_->inner->input().reads_cursor(); }
        InputFacts facts() const override { return owner_->inner->input().facts(); }
        std::optional<std::vector<ScreenRect>> monitors() override { return owner_->inner->input().monitors(); }
        std::optional<ScreenPoint> primary_corner() override { return owner_->inner->input().primary_corner(); }

    private:
        std::shared_ptr<State> owner_;
    };

    std::shared_ptr<State> state_;
    std::shared_ptr<Platform> platform_;
};

}  // namespace strikeloom::testing
