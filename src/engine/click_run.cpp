#include "engine/click_run.h"

#include <utility>

#include "engine/messages.h"
#include "engine/safety.h"
#include "engine/time_math.h"

namespace strikeloom {
namespace {

RunStep at_once() { return {}; }
RunStep wait_until(Instant at) { return {RunStep::Kind::Until, at, 0, std::nullopt}; }
RunStep wait_for(double seconds) { return {RunStep::Kind::For, {}, seconds, std::nullopt}; }
RunStep over(std::optional<std::string> reason) { return {RunStep::Kind::End, {}, 0, std::move(reason)}; }

}  // namespace

ClickRun::ClickRun(const RunPlan& plan, std::uint64_t seed, Instant origin, Injector& injector, CursorGuard& cursor,
                   OnClick on_click)
    : plan_(plan),
      jitter_(seed),
      origin_(origin),
      injector_(injector),
      cursor_(cursor),
      on_click_(std::move(on_click)) {}

RunStep ClickRun::advance(Instant now) {
    switch (phase_) {
    case Phase::Pass:
        return pass(now);
    case Phase::Press:
        return press(now);
    case Phase::Release:
        return release();
    case Phase::Count:
        return count(now);
    }
    return over(std::nullopt);
}

// Before a click: the failsafes, then the wait for the slot's due time.
RunStep ClickRun::pass(Instant now) {
    if (!points_checked_) {
        points_checked_ = true;
        CursorGuard::Verdict points = cursor_.check_points(plan_.input.points);
        if (points.kind == CursorGuard::Verdict::Kind::Stop) return over(std::move(points.reason));
    }
    CursorGuard::Verdict verdict = cursor_.check(now);
    if (verdict.kind == CursorGuard::Verdict::Kind::Stop) return over(std::move(verdict.reason));
    const Instant due = add_seconds(origin_, plan_.due(slot_, jitter_));
    if (verdict.kind == CursorGuard::Verdict::Kind::Skip) {
        // The slot passes without a click; the next pass comes at its time.
        ++slot_;
        return wait_until(due);
    }
    phase_ = Phase::Press;
    second_stroke_ = false;
    return wait_until(due);
}

// A press, held for the click's hold; both strokes of a double click hold
// the same time, and the click counts from its first press. A run at points
// first puts the pointer on the next point in turn; both strokes land there.
RunStep ClickRun::press(Instant now) {
    if (!second_stroke_) {
        if (const auto& points = plan_.input.points; !points.empty()) {
            if (!injector_.move_to(points[next_point_])) return over(std::string(messages::kCannotMovePointer));
            next_point_ = (next_point_ + 1) % points.size();
        }
        hold_ = plan_.hold(jitter_);
        pressed_at_ = now;
    }
    injector_.press();
    holding_ = true;
    phase_ = Phase::Release;
    return hold_ > 0 ? wait_for(hold_) : at_once();
}

RunStep ClickRun::release() {
    injector_.release();
    holding_ = false;
    if (plan_.double_click && !second_stroke_) {
        second_stroke_ = true;
        phase_ = Phase::Press;
        return plan_.gap_between_strokes ? wait_for(plan_.key_gap(jitter_)) : at_once();
    }
    phase_ = Phase::Count;
    return at_once();
}

// The click is done: count it, then the limits.
RunStep ClickRun::count(Instant now) {
    ++clicks_;
    ++slot_;
    const double since_origin = seconds_between(origin_, now);
    on_click_(clicks_, pressed_at_, since_origin);
    if (auto reason = limit_stop(plan_.click_limit, plan_.time_limit, clicks_, since_origin)) {
        return over(std::move(reason));
    }
    phase_ = Phase::Pass;
    return wait_until(now);  // the next pass begins with the stop check
}

void ClickRun::abandon() {
    if (holding_) injector_.release();
    holding_ = false;
}

}  // namespace strikeloom
