// An engine on the fake platform, and waits in real time for what its
// worker threads do on the fake clock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/fake_platform.h"

namespace strikeloom::testing {

// How long a wait for something that must come is given before it is
// taken for one that never will: a loaded machine under a sanitizer stays
// far inside it, and a test that hangs fails well before the runner's
// timeout ends it without a word.
inline constexpr std::chrono::seconds kPatience{120};

// Polls `done` in real time until it holds; false (to be asserted like a
// condition) when it has not within kPatience.
inline bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Polls `done` in real time until it holds or `limit` passes: for what a
// fault would keep from ever happening, so that the test fails rather than
// waits for the runner's timeout. The limit is generous; true once it holds.
inline bool within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits until every click worker of the engine has ended; false when they
// have not within kPatience.
inline bool workers_ended(const Engine& engine) {
    return engine.wait_for_workers(std::chrono::duration_cast<Nanos>(kPatience));
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = std::make_shared<FakePlatform>();
        prepare(*fake);
        engine = Engine::create(fake->platform());
        ASSERT_TRUE(engine);
        engine_made();
    }
    void TearDown() override {
        if (engine) {
            engine->stop();
            fake->release_parked_workers();
            EXPECT_TRUE(workers_ended(*engine));
        }
    }
    // Stops every run and waits for its worker when it goes out of scope:
    // declared after the locals that an input hook reads, it ends the runs
    // (whose presses call the hook) before those locals are gone, also when
    // an assertion returns early.
    struct RunStopper {
        Engine& engine;
        ~RunStopper() {
            engine.stop();
            EXPECT_TRUE(workers_ended(engine));
        }
    };
    RunStopper stop_runs_at_end() { return RunStopper{*engine}; }

    // Set-up of the fake before the engine exists.
    virtual void prepare(FakePlatform&) {}
    // What a test starts beside each engine it makes (a hotkey watcher, say).
    virtual void engine_made() {}

    // A fresh fake and engine, for the next case of a table; `set_up` sets
    // the fake up before the engine exists.
    void renew(const std::function<void(FakePlatform&)>& set_up = nullptr) {
        fake = std::make_shared<FakePlatform>();
        prepare(*fake);
        if (set_up) set_up(*fake);
        engine = Engine::create(fake->platform());
        ASSERT_TRUE(engine);
        engine_made();
    }

    // Applies the configuration, starts, and waits for the run to end by
    // itself (a limit or a failsafe).
    Status run_to_end(const Config& config) {
        engine->apply_config(config);
        engine->start();
        EXPECT_TRUE(eventually([&] { return !engine->status().running; })) << "the run did not end";
        EXPECT_TRUE(eventually([&] { return fake->tunings_alive() == 0; }));
        return engine->status();
    }

    std::shared_ptr<FakePlatform> fake;
    std::shared_ptr<Engine> engine;
};

}  // namespace strikeloom::testing
