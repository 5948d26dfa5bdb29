// What one run does, worked out once from its configuration: what it
// presses, when each click is due, how long a press is held and how double
// clicks are spaced. Pure: times are seconds from the schedule's origin, and
// the random draws come from the run's own jitter.
#pragma once

#include <cstdint>

#include "config/config.h"
#include "engine/click_scatter.h"
#include "engine/jitter.h"
#include "platform/input.h"

namespace strikeloom {

// The platform's button for the configured one.
MouseButton mouse_button(ClickButton button) noexcept;

// Whether a run clicks at the configured points (else at the cursor).
bool clicks_at_points(const Config& config) noexcept;

// Whether a mouse run clicks the button that is its hotkey (0x01 left,
// 0x02 right, 0x04 middle), which would start and stop it.
bool clicks_its_hotkey(const Config& config) noexcept;

// A keyboard run with a key presses that key; any other run clicks the
// configured button, at the configured points when it clicks at points.
InjectorRequest injector_spec(const Config& config) noexcept;

struct RunPlan {
    // The natural hold of a key (no duty cycle): a triangular spread around
    // 60 ms, reaching 25 ms either side.
    static constexpr double kNaturalHoldMiddle = 0.060;
    static constexpr double kNaturalHoldReach = 0.025;
    // ...kept to at most 90 % of the interval (never below 1 ms), and to at
    // least 30 ms where the interval allows.
    static constexpr double kLongestHoldShare = 0.9;
    static constexpr double kLongestHoldFloor = 0.001;
    static constexpr double kShortestNaturalHold = 0.030;
    // A duty-cycle hold never takes the whole interval.
    static constexpr double kLongestDutyShare = 0.95;
    // The gap between the two strokes of a key double click: a triangular
    // spread around 35 ms, reaching 15 ms either side, at least 10 ms.
    static constexpr double kKeyGapMiddle = 0.035;
    static constexpr double kKeyGapReach = 0.015;
    static constexpr double kShortestKeyGap = 0.010;

    // A run further behind its schedule than the larger of these (a stall:
    // the process stopped, the display server grabbed) gives up the slots
    // it missed rather than making their clicks at once.
    static constexpr double kShortestCatchUpLimit = 0.25;  // seconds
    static constexpr double kCatchUpIntervals = 10;

    static RunPlan of(const Config& config, double interval_seconds) noexcept;

    // Seconds from the origin at which the click of schedule slot `slot` is
    // due: slot intervals, moved by up to `variation` of an interval either
    // way. Takes one draw when there is variation.
    double due(std::uint64_t slot, Jitter& jitter) const noexcept;
    // Whether the slot `slot`, without its variation, is due more than the
    // catch-up limit before `seconds` from the origin.
    bool too_far_behind(std::uint64_t slot, double seconds) const noexcept;
    // The last slot due, without variation, at `seconds` from the origin.
    std::uint64_t slot_at(double seconds) const noexcept;
    // How long each press of one click is held, in seconds (0: released at
    // once). Takes two draws for the natural hold of a key.
    double hold(Jitter& jitter) const noexcept;
    // The gap between the two strokes of a key double click. Takes two draws.
    double key_gap(Jitter& jitter) const noexcept;

    InjectorRequest input;
    bool double_click = false;
    // Only key double clicks wait between their strokes.
    bool gap_between_strokes = false;
    double interval = 0;                            // seconds
    double variation = 0;                           // a fraction of the interval; 0: none
    double catch_up_limit = kShortestCatchUpLimit;  // seconds
    bool natural_hold = false;
    double shortest_hold = 0;
    double longest_hold = 0;
    double duty_hold = 0;           // seconds; 0 without a duty cycle
    std::uint64_t click_limit = 0;  // 0: none
    double time_limit = 0;          // seconds; 0 or less: none
    bool corner_failsafe = false;
    bool edge_failsafe = false;
    // Mouse runs only: keys go to the focused window wherever the pointer is.
    ScatterArea scatter;
};

}  // namespace strikeloom
