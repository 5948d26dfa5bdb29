/*
 * Settles a run's input, timing, limits and failsafes once, then answers timing questions from
 * that plan. RunPlan::of builds the input first, because the hold, stroke gap and scatter depend
 * on whether a key is pressed. The timing methods leave the plan unchanged; only the Jitter passed
 * in advances, so the order of calls decides which draw each one gets.
 */
#include "engine/run_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/virtual_keys.h"

namespace strikeloom {
namespace {

// Two draws summed: a triangular spread around `middle` over middle ± reach.
double triangular(double middle, double reach, Jitter& jitter) noexcept {
    // Each draw lies in [-1, 1), so half their sum stays within one reach. Middle 0.060, reach
    // 0.025 and draws 0.5 and -0.1 give 0.065.
    const double first = jitter.signed_unit();
    const double second = jitter.signed_unit();
    return middle + 0.5 * reach * (first + second);
}

}  // namespace

MouseButton mouse_button(ClickButton button) noexcept {
    switch (button) {
    case ClickButton::Left:
        return MouseButton::Left;
    case ClickButton::Right:
        return MouseButton::Right;
    case ClickButton::Middle:
        return MouseButton::Middle;
    }
    return MouseButton::Left;
}

bool clicks_at_points(const Config& config) noexcept { return config.clickAt == ClickAt::Points; }

bool clicks_its_hotkey(const Config& config) noexcept {
    // A keyboard run without a key clicks the button, so it still needs the comparison.
    if (config.inputType == InputType::Keyboard && config.keyVk != 0) return false;
    const std::uint32_t hotkey = vk::key_of(config.hotkeyVk);
    switch (mouse_button(config.button)) {
    case MouseButton::Left:
        return hotkey == vk::kLeftButton;
    case MouseButton::Right:
        return hotkey == vk::kRightButton;
    case MouseButton::Middle:
        return hotkey == vk::kMiddleButton;
    }
    return false;
}

InjectorRequest injector_spec(const Config& config) noexcept {
    InjectorRequest request;
    request.key = config.inputType == InputType::Keyboard && config.keyVk != 0;
    request.key_vk = config.keyVk;
    request.upper = config.keyUpper;
    request.button = mouse_button(config.button);
    // Keys go to the focused window wherever the pointer is.
    if (!request.key && clicks_at_points(config)) {
        request.points.reserve(config.points.size());
        for (const ClickPoint& p : config.points) request.points.push_back({p.x, p.y});
    }
    return request;
}

RunPlan RunPlan::of(const Config& config, double interval_seconds) noexcept {
    RunPlan plan;
    plan.input = injector_spec(config);
    plan.double_click = config.clickType == ClickType::Double;
    plan.gap_between_strokes = plan.double_click && plan.input.key;
    plan.interval = interval_seconds;
    plan.variation = config.variation > 0 ? config.variation / 100 : 0;
    // An interval of 0.01 s gives a limit of 0.25 s; an interval of 1 s gives 10 s.
    plan.catch_up_limit = std::max(kShortestCatchUpLimit, kCatchUpIntervals * interval_seconds);
    const double duty = std::clamp(config.dutyCycle, 0.0, 100.0) / 100;
    plan.natural_hold = !(duty > 0) && plan.input.key;
    plan.longest_hold = std::max(kLongestHoldShare * interval_seconds, kLongestHoldFloor);
    // Keeps the lower bound from passing the upper one, which std::clamp in hold requires. At an
    // interval of 0.02 s both are 0.018, so every natural hold lasts 18 ms.
    plan.shortest_hold = std::min(plan.longest_hold, kShortestNaturalHold);
    plan.duty_hold = duty > 0 ? std::min(duty * interval_seconds, kLongestDutyShare * interval_seconds) : 0;
    plan.click_limit = config.clickLimit;
    plan.time_limit = config.timeLimit;
    plan.corner_failsafe = config.failsafeCorner;
    plan.edge_failsafe = config.failsafeEdge;
    plan.scatter = ScatterArea::of(config.scatter && !plan.input.key, config.scatterShape == ScatterShape::Rectangle,
                                   config.scatterRadius, config.scatterWidth, config.scatterHeight);
    plan.input.scattered = plan.scatter.on;
    return plan;
}

double RunPlan::due(std::uint64_t slot, Jitter& jitter) const noexcept {
    const auto index = static_cast<double>(slot);
    if (!(variation > 0)) return index * interval;
    // Slot 3, interval 0.1, variation 0.2 and a draw of -0.5 give 0.29 s. The offset is not
    // accumulated, so variation never makes the schedule drift.
    return (index + variation * jitter.signed_unit()) * interval;
}

bool RunPlan::too_far_behind(std::uint64_t slot, double seconds) const noexcept {
    return seconds - static_cast<double>(slot) * interval > catch_up_limit;
}

std::uint64_t RunPlan::slot_at(double seconds) const noexcept {
    const double slots = std::floor(seconds / interval);
    // Negative or NaN values stop here, since converting them to an unsigned integer is undefined.
    if (!(slots > 0)) return 0;
    // 2^64 as a double; the clock's range keeps any real run far below it.
    if (slots >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(slots);
}

double RunPlan::hold(Jitter& jitter) const noexcept {
    if (!natural_hold) return duty_hold;
    return std::clamp(triangular(kNaturalHoldMiddle, kNaturalHoldReach, jitter), shortest_hold, longest_hold);
}

double RunPlan::key_gap(Jitter& jitter) const noexcept {
    // The present constants spread from 20 to 50 ms, so the floor matters only if they change.
    return std::max(triangular(kKeyGapMiddle, kKeyGapReach, jitter), kShortestKeyGap);
}

}  // namespace strikeloom
