// One run of clicks as a sequence of steps, driven from outside like the
// hotkey watcher's polls. Each step does what is due at the instant it is
// given (a cursor check, a press, a release, counting a click) and says what
// comes next: a wait until an instant, a wait of some seconds from the
// step's own return, the next step at once, or the end of the run. It never
// reads a clock or sleeps, so tests step a whole run on a clock of their own.
//
// The schedule is absolute: the click of slot i is due at the origin plus
// i intervals (moved by the variation), never at the previous click plus an
// interval, so late wake-ups do not add up; clicks that fall behind are made
// at once until the schedule is met again. A run that finds itself further
// behind than its catch-up limit (run_plan.h) was stalled, not slow: it
// gives up the slots it missed, which make no clicks, and goes on from the
// slot due now, on the same grid of due times.
//
// The failsafes are checked once the wait for a click's due time is over,
// right before its press, so a cursor moved into a zone during the wait
// stops the run before that click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/click_scatter.h"
#include "engine/cursor_guard.h"
#include "engine/jitter.h"
#include "engine/run_plan.h"
#include "platform/input.h"
#include "platform/system.h"

namespace strikeloom {

struct RunStep {
    enum class Kind {
        Next,   // the next step at once
        Until,  // the next step once the clock reads `until`
        For,    // the next step `seconds` after this one returned
        End,    // the run is over; `reason` when it ended by itself
    };
    Kind kind = Kind::Next;
    Instant until{};
    double seconds = 0;
    std::optional<std::string> reason;
};

class ClickRun {
public:
    // A click is made: the clicks of the run so far, the instant of its first
    // press, and the seconds since the origin.
    using OnClick = std::function<void(std::uint64_t clicks, Instant pressed_at, double since_origin)>;

    // With `scatter` (click_scatter.h) the clicks land around their
    // targets, drawn from the run's jitter.
    ClickRun(const RunPlan& plan, std::uint64_t seed, Instant origin, Injector& injector, CursorGuard& cursor,
             OnClick on_click, ClickScatter* scatter = nullptr);

    RunStep advance(Instant now);

    // The wait before the next step was given up at `now` (the run was
    // stopped): releases what is held, so a stop never leaves a button or
    // key down. A click whose first press was sent counts, as it reached
    // the target.
    void abandon(Instant now);

    std::uint64_t clicks() const noexcept { return clicks_; }

private:
    // Released: the stroke's press went out with its release.
    enum class Phase { Pass, Due, Press, Release, Released, Count };

    RunStep pass();
    RunStep due(Instant now);
    RunStep press();
    RunStep release();
    RunStep stroke_done();
    RunStep count(Instant now);
    void counted(Instant now);

    const RunPlan& plan_;
    Jitter jitter_;
    const Instant origin_;
    Injector& injector_;
    CursorGuard& cursor_;
    OnClick on_click_;
    ClickScatter* scatter_;

    Phase phase_ = Phase::Pass;
    std::uint64_t slot_ = 0;    // schedule slots passed, with or without a click
    std::uint64_t clicks_ = 0;  // clicks made
    bool points_checked_ = false;
    std::size_t next_point_ = 0;  // of a run at points
    Instant due_{};               // of the slot waited for
    bool second_stroke_ = false;
    bool pressed_ = false;  // the click's first press was sent, and it is not counted yet
    bool holding_ = false;
    double hold_ = 0;
    Instant pressed_at_{};
};

}  // namespace strikeloom
