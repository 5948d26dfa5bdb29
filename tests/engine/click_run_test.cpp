// A run stepped by hand, on a clock of the test's own and with no thread:
// what each step does and which wait it asks for, and the run plan that
// the steps follow.
#include "engine/click_run.h"
#include "config/config_json.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/time_math.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;
using Kind = RunStep::Kind;

// An input that the steps never need to open: the failsafes are off.
class NoInputHere final : public Input {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return nullptr; }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return nullptr; }
    BuiltInjector build_injector(const InjectorRequest&) override { return {}; }
    KeySet held_keys() override { return {}; }
    void release_held_input() override {}
};

struct Sent {
    bool press;
    Instant at;
};

class RecordingInjector final : public Injector {
public:
    explicit RecordingInjector(const Instant& clock) : clock_(clock) {}
    void press() override { sent.push_back({true, clock_}); }
    void release() override { sent.push_back({false, clock_}); }
    std::vector<Sent> sent;

private:
    const Instant& clock_;
};

struct Click {
    std::uint64_t clicks;
    Instant pressed_at;
    double since_origin;
};

class SteppedRun : public ::testing::Test {
protected:
    static constexpr std::uint64_t kSeed = 0x5eed;

    void begin(const Config& config, double interval) {
        plan = RunPlan::of(config, interval);
        guard = std::make_unique<CursorGuard>(input, plan.corner_failsafe, plan.edge_failsafe, origin);
        run = std::make_unique<ClickRun>(plan, kSeed, origin, injector, *guard,
                                         [this](std::uint64_t n, Instant at, double since) {
                                             clicks.push_back({n, at, since});
                                         });
    }
    // One step at the clock's reading.
    RunStep step() { return run->advance(now); }

    const Instant origin{Nanos(7'000'000'000)};
    Instant now = origin;
    NoInputHere input;
    RecordingInjector injector{now};
    RunPlan plan;
    std::unique_ptr<CursorGuard> guard;
    std::unique_ptr<ClickRun> run;
    std::vector<Click> clicks;
};

Config keys_double(double rate, double duty) {
    Config c;
    c.rate = rate;
    c.cpsOffsetEnabled = false;
    c.inputType = InputType::Keyboard;
    c.keyVk = 0x41;
    c.clickType = ClickType::Double;
    c.dutyCycle = duty;
    return c;
}

TEST_F(SteppedRun, AKeyDoubleClickStepByStep) {
    begin(keys_double(2, 10), 0.5);  // each press held 50 ms

    RunStep s = step();  // the first pass: due at once
    ASSERT_EQ(s.kind, Kind::Until);
    EXPECT_EQ(s.until, origin);

    s = step();  // first press
    ASSERT_EQ(s.kind, Kind::For);
    EXPECT_DOUBLE_EQ(s.seconds, 0.05);
    now += 50ms;
    s = step();  // first release, then the gap between the strokes
    ASSERT_EQ(s.kind, Kind::For);
    EXPECT_GE(s.seconds, 0.02);
    EXPECT_LE(s.seconds, 0.05);
    now = add_seconds(now, s.seconds);
    s = step();  // second press, held as long as the first
    ASSERT_EQ(s.kind, Kind::For);
    EXPECT_DOUBLE_EQ(s.seconds, 0.05);
    now += 50ms;
    s = step();  // second release
    EXPECT_EQ(s.kind, Kind::Next);
    EXPECT_TRUE(clicks.empty()) << "counted before it was done";

    s = step();  // counted, from its first press; the next pass checks for a stop first
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].clicks, 1u);
    EXPECT_EQ(clicks[0].pressed_at, origin);
    EXPECT_DOUBLE_EQ(clicks[0].since_origin, seconds_between(origin, now));
    ASSERT_EQ(s.kind, Kind::Until);
    EXPECT_EQ(s.until, now);

    s = step();  // the next click is due one interval after the origin
    ASSERT_EQ(s.kind, Kind::Until);
    EXPECT_EQ(s.until, origin + 500ms);

    ASSERT_EQ(injector.sent.size(), 4u);
    EXPECT_TRUE(injector.sent[0].press);
    EXPECT_FALSE(injector.sent[1].press);
    EXPECT_TRUE(injector.sent[2].press);
    EXPECT_FALSE(injector.sent[3].press);
}

TEST_F(SteppedRun, AMouseClickWithoutDutyIsReleasedAtOnce) {
    Config c;
    c.clickLimit = 1;
    begin(c, 0.1);
    EXPECT_EQ(step().kind, Kind::Until);
    EXPECT_EQ(step().kind, Kind::Next);  // press
    EXPECT_EQ(step().kind, Kind::Next);  // release
    const RunStep s = step();            // counted: the limit is reached
    ASSERT_EQ(s.kind, Kind::End);
    EXPECT_EQ(s.reason, "Reached 1 clicks");
    ASSERT_EQ(injector.sent.size(), 2u);
    EXPECT_EQ(injector.sent[0].at, injector.sent[1].at);
}

// The press reached the target: the click counts, once, from its press.
TEST_F(SteppedRun, AnAbandonedHoldIsReleasedAndCounted) {
    Config c;
    c.dutyCycle = 50;
    begin(c, 0.1);
    step();
    ASSERT_EQ(step().kind, Kind::For);  // pressed; the hold's wait is given up
    now += 20ms;
    run->abandon(now);
    ASSERT_EQ(injector.sent.size(), 2u);
    EXPECT_FALSE(injector.sent[1].press);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].clicks, 1u);
    EXPECT_EQ(clicks[0].pressed_at, origin);
    run->abandon(now);  // nothing is held any more, and the click counted once
    EXPECT_EQ(injector.sent.size(), 2u);
    EXPECT_EQ(clicks.size(), 1u);
}

// Given up before its press, the click is neither sent nor counted.
TEST_F(SteppedRun, AWaitGivenUpBeforeThePressCountsNothing) {
    Config c;
    begin(c, 0.1);
    for (int i = 0; i < 4; ++i) step();  // one click made and counted
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_EQ(step().kind, Kind::Until);  // the wait for the second click's due time
    run->abandon(now);
    EXPECT_EQ(injector.sent.size(), 2u);
    EXPECT_EQ(clicks.size(), 1u);
}

// Due times come from the origin, the slot and the seed alone: a driver that
// wakes late meets the same schedule, also when it falls behind (52 ms late
// at each of a click's two waits: 4 ms more behind at each click, 0.8 s
// after 200), as long as it stays within the catch-up limit (1 s here).
TEST_F(SteppedRun, DueTimesAreAbsoluteAndTheSameForTheSameSeed) {
    Config c;
    c.variation = 25;
    c.clickLimit = 200;
    for (const Nanos late : {Nanos(0), Nanos(3ms), Nanos(52ms)}) {
        SCOPED_TRACE(late.count());
        now = origin;
        injector.sent.clear();
        clicks.clear();
        begin(c, 0.1);
        Jitter jitter(kSeed);
        std::uint64_t slot = 0;
        for (;;) {
            const std::size_t counted = clicks.size();
            const RunStep s = step();
            if (s.kind == Kind::End) break;
            // An Until is a slot's due time, except after counting a click
            // (then it is the next pass's stop check, due at once).
            if (s.kind == Kind::Until && clicks.size() == counted) {
                ASSERT_EQ(s.until, add_seconds(origin, plan.due(slot++, jitter))) << slot;
            }
            if (s.kind == Kind::Until) now = std::max(now, s.until) + late;
            if (s.kind == Kind::For) now = add_seconds(now, s.seconds) + late;
        }
        EXPECT_EQ(clicks.size(), 200u);
        EXPECT_EQ(slot, 200u);
    }
}

// A stall (the process stopped, the display grabbed) of more than the
// catch-up limit, the larger of 250 ms and ten intervals: the slots it
// missed make no clicks, and the run goes on from the slot due when it
// wakes, on the grid of its origin. Within the limit every overdue click
// is made at once and no slot is skipped.
TEST_F(SteppedRun, AStallBeyondTheCatchUpLimitGivesUpTheSlotsItMissed) {
    struct Case {
        const char* what;
        double interval;
        Nanos stall;               // after the tenth click, made at 9 intervals
        std::uint64_t resumes_at;  // the slot of the first click after the stall
    };
    const Case cases[] = {
        {"5 s at 100/s", 0.01, 5004ms, 509},
        {"240 ms at 100/s: 230 ms behind, within 250 ms", 0.01, 240ms, 10},
        {"263 ms at 100/s: 253 ms behind", 0.01, 263ms, 35},
        {"1.05 s at 10/s: 0.95 s behind, within ten intervals", 0.1, 1050ms, 10},
        {"1.23 s at 10/s: 1.13 s behind", 0.1, 1230ms, 21},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        now = origin;
        injector.sent.clear();
        clicks.clear();
        Config c;
        c.clickLimit = 40;
        begin(c, k.interval);
        bool stalled = false;
        for (;;) {
            const RunStep s = step();
            if (s.kind == Kind::End) break;
            if (s.kind == Kind::Until) now = std::max(now, s.until);
            if (s.kind == Kind::For) now = add_seconds(now, s.seconds);
            if (clicks.size() == 10 && !stalled) {
                now += k.stall;
                stalled = true;
            }
        }
        ASSERT_EQ(clicks.size(), 40u);
        const Instant woke = clicks[9].pressed_at + k.stall;
        for (std::size_t i = 10; i < 40; ++i) {
            const Instant due = add_seconds(origin, static_cast<double>(k.resumes_at + (i - 10)) * k.interval);
            EXPECT_EQ(clicks[i].pressed_at, std::max(due, woke)) << "click " << i + 1;
        }
    }
}

TEST(RunPlan, HoldsAndInputFromTheConfiguration) {
    struct Case {
        const char* what;
        double interval;
        bool key;
        double duty;
        double shortest, longest, duty_hold;
    };
    const Case cases[] = {
        {"keys at 10/s", 0.1, true, 0, 0.03, 0.09, 0},
        {"keys at 20/s", 0.05, true, 0, 0.03, 0.045, 0},
        {"keys at 50/s", 0.02, true, 0, 0.018, 0.018, 0},
        {"keys at 1000/s", 0.001, true, 0, 0.001, 0.001, 0},
        {"keys at 10000/s: never below 1 ms", 0.0001, true, 0, 0.001, 0.001, 0},
        {"duty 50", 0.1, false, 50, 0.03, 0.09, 0.05},
        {"duty 100 is 95 %", 0.1, false, 100, 0.03, 0.09, 0.095},
        {"duty -5 is none", 0.1, false, -5, 0.03, 0.09, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Config c;
        c.inputType = k.key ? InputType::Keyboard : InputType::Mouse;
        c.keyVk = 0x41;
        c.dutyCycle = k.duty;
        const RunPlan plan = RunPlan::of(c, k.interval);
        EXPECT_EQ(plan.input.key, k.key);
        EXPECT_EQ(plan.natural_hold, k.key && k.duty <= 0);
        EXPECT_DOUBLE_EQ(plan.shortest_hold, k.shortest);
        EXPECT_DOUBLE_EQ(plan.longest_hold, k.longest);
        EXPECT_DOUBLE_EQ(plan.duty_hold, k.duty_hold);
    }
}

TEST(RunPlan, TheInjectorRequestIsParsedOnce) {
    const std::pair<const char*, MouseButton> buttons[] = {
        {"left", MouseButton::Left},  {"right", MouseButton::Right}, {"middle", MouseButton::Middle},
        {"Right", MouseButton::Left}, {"", MouseButton::Left},
    };
    for (const auto& [text, button] : buttons) EXPECT_EQ(mouse_button(choice_named<ClickButton>(text)), button) << text;

    Config c;
    c.inputType = InputType::Keyboard;
    c.keyVk = 0;  // no key: a mouse run
    c.button = ClickButton::Middle;
    EXPECT_FALSE(injector_spec(c).key);
    EXPECT_EQ(injector_spec(c).button, MouseButton::Middle);
    c.keyVk = 0x10041;  // only the low 16 bits name the key; the backends keep to them
    c.keyUpper = true;
    const InjectorRequest request = injector_spec(c);
    EXPECT_TRUE(request.key);
    EXPECT_TRUE(request.upper);
    EXPECT_EQ(request.key_vk, 0x10041u);
}

}  // namespace
}  // namespace strikeloom
