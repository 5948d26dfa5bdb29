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
                   OnClick on_click, ClickScatter* scatter)
    : plan_(plan),
      jitter_(seed),
      origin_(origin),
      injector_(injector),
      cursor_(cursor),
      on_click_(std::move(on_click)),
      scatter_(scatter && scatter->on() ? scatter : nullptr) {}

RunStep ClickRun::advance(Instant now) {
    switch (phase_) {
    case Phase::Pass:
        return pass();
    case Phase::Due:
        return due(now);
    case Phase::Press:
        return press();
    case Phase::Release:
        return release();
    case Phase::Released:
        return stroke_done();
    case Phase::Count:
        return count(now);
    }
    return over(std::nullopt);
}

// Before a click: the wait for the slot's due time.
RunStep ClickRun::pass() {
    if (!points_checked_) {
        points_checked_ = true;
        CursorGuard::Verdict points = cursor_.check_points(plan_.input.points);
        if (points.kind == CursorGuard::Verdict::Kind::Stop) return over(std::move(points.reason));
    }
    due_ = add_seconds(origin_, plan_.due(slot_, jitter_));
    phase_ = Phase::Due;
    return wait_until(due_);
}

// The slot is due: a stalled run first moves on to the slot due now; then
// the failsafes, on the cursor as it is at the press. A run at points puts
// the pointer on the next point in turn after them (the user's throw of the
// cursor is what they watch); both strokes of a double click land there.
// Scattered clicks land around the point, or around the cursor: the pointer
// is moved there for the click and put back after it.
RunStep ClickRun::due(Instant now) {
    const double since_origin = seconds_between(origin_, now);
    if (plan_.too_far_behind(slot_, since_origin)) {
        slot_ = plan_.slot_at(since_origin);
        // The quotient may round to the slot before one that is due now.
        if (add_seconds(origin_, static_cast<double>(slot_ + 1) * plan_.interval) <= now) ++slot_;
        due_ = add_seconds(origin_, plan_.due(slot_, jitter_));
        return wait_until(due_);
    }
    CursorGuard::Verdict verdict = cursor_.check(now);
    if (verdict.kind == CursorGuard::Verdict::Kind::Stop) return over(std::move(verdict.reason));
    if (verdict.kind == CursorGuard::Verdict::Kind::Skip) {
        // The slot passes without a click.
        ++slot_;
        phase_ = Phase::Pass;
        return at_once();
    }
    std::optional<ScreenPoint> target;
    if (const auto& points = plan_.input.points; !points.empty()) {
        target = points[next_point_];
        next_point_ = (next_point_ + 1) % points.size();
    }
    if (scatter_) target = scatter_->aim(target, jitter_);
    if (target && !injector_.move_to(*target)) return over(std::string(messages::kCannotMovePointer));
    hold_ = plan_.hold(jitter_);
    pressed_at_ = now;
    second_stroke_ = false;
    return press();
}

// A press, held for the click's hold; both strokes of a double click hold
// the same time, and the click counts from its first press. A press without
// a hold goes out together with its release (Injector::click).
RunStep ClickRun::press() {
    pressed_ = true;
    if (hold_ <= 0) {
        injector_.click();
        phase_ = Phase::Released;
        return at_once();
    }
    injector_.press();
    holding_ = true;
    phase_ = Phase::Release;
    return wait_for(hold_);
}

RunStep ClickRun::release() {
    injector_.release();
    holding_ = false;
    return stroke_done();
}

RunStep ClickRun::stroke_done() {
    if (plan_.double_click && !second_stroke_) {
        second_stroke_ = true;
        phase_ = Phase::Press;
        return plan_.gap_between_strokes ? wait_for(plan_.key_gap(jitter_)) : at_once();
    }
    if (scatter_) scatter_->put_back(injector_);
    phase_ = Phase::Count;
    return at_once();
}

// The click is done: count it, then the limits.
RunStep ClickRun::count(Instant now) {
    counted(now);
    if (auto reason = limit_stop(plan_.click_limit, plan_.time_limit, clicks_, seconds_between(origin_, now))) {
        return over(std::move(reason));
    }
    phase_ = Phase::Pass;
    return wait_until(now);  // the next pass begins with the stop check
}

void ClickRun::counted(Instant now) {
    pressed_ = false;
    ++clicks_;
    ++slot_;
    on_click_(clicks_, pressed_at_, seconds_between(origin_, now));
}

void ClickRun::abandon(Instant now) {
    if (holding_) injector_.release();
    holding_ = false;
    if (scatter_) scatter_->put_back(injector_);
    if (pressed_) counted(now);
}

}  // namespace strikeloom
