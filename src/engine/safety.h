// The safety stops (cursor thrown into a corner or against an edge of the
// primary monitor) and the run limits (clicks, time). Each check gives the
// reason that ends the run, or nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace strikeloom {

// Corner bands are 9 px on the left and top, 8 px on the right and bottom.
bool cursor_in_corner(const CursorSample& s) noexcept;
// Edge bands are 3 px on the left and top, 2 px on the right and bottom.
bool cursor_at_edge(const CursorSample& s) noexcept;

// Before each click: the corner failsafe, then the edge failsafe, each on a
// fresh sample; a sample that cannot be read skips that check.
std::optional<std::string> cursor_stop(CursorProbe& probe, bool corner, bool edge);

// Before a run at points: the first point (from 1) that lies in a band of a
// failsafe that is on, measured on the monitor of `monitor`, as the message
// that refuses the run.
std::optional<std::string> point_stop(const std::vector<ScreenPoint>& points, const CursorSample& monitor, bool corner,
                                      bool edge);

// Before a run at points: the first point (from 1) outside every monitor,
// as the message that refuses the run. Without a reading of the monitors
// (a backend with no screen to read), outside the widest screen there can
// be: kFarthestPixel either way from the primary monitor's corner, the
// reach of X11's 16-bit coordinates, beyond which a point would wrap.
inline constexpr std::int64_t kFarthestPixel = 32767;
std::optional<std::string> point_off_screen(const std::vector<ScreenPoint>& points,
                                            const std::optional<std::vector<ScreenRect>>& monitors);

// After each click, with `clicks` made so far: the click limit (0: none),
// then the time limit (0 or less: none), against the seconds since the
// schedule's origin.
std::optional<std::string> limit_stop(std::uint64_t click_limit, double time_limit, std::uint64_t clicks,
                                      double seconds_since_origin);

}  // namespace strikeloom
