/*
 * Decides whether a run must be refused or ended, giving the message to show or nothing. The same
 * corner and edge tests serve the live cursor and the configured points, so a point is refused by
 * the bands that would stop the run. Nothing is remembered between calls; the caller supplies the
 * counts and elapsed time.
 */
#include "engine/safety.h"

#include "engine/messages.h"

namespace strikeloom {

bool cursor_in_corner(const CursorSample& s) noexcept {
    // At width 1920 the band covers x up to 8 and from 1912. A corner needs both axes in their
    // bands.
    const bool x_band = s.x < 9 || s.x >= s.width - 8;
    const bool y_band = s.y < 9 || s.y >= s.height - 8;
    return x_band && y_band;
}

bool cursor_at_edge(const CursorSample& s) noexcept {
    return s.y >= s.height - 2 || s.x < 3 || s.x >= s.width - 2 || s.y < 3;
}

std::optional<std::string> cursor_stop(CursorProbe& probe, bool corner, bool edge) {
    if (corner) {
        // The sample is tested before use, so a failed reading lets the run go on.
        if (const auto s = probe.sample(); s && cursor_in_corner(*s)) return std::string(messages::kCornerFailsafe);
    }
    if (edge) {
        if (const auto s = probe.sample(); s && cursor_at_edge(*s)) return std::string(messages::kEdgeFailsafe);
    }
    return std::nullopt;
}

std::optional<std::string> point_stop(const std::vector<ScreenPoint>& points, const CursorSample& monitor, bool corner,
                                      bool edge) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CursorSample at{points[i].x, points[i].y, monitor.width, monitor.height};
        // A point in both bands, such as (1, 1), is reported as a corner.
        if (corner && cursor_in_corner(at)) return messages::point_in_failsafe(i + 1, points[i], true);
        if (edge && cursor_at_edge(at)) return messages::point_in_failsafe(i + 1, points[i], false);
    }
    return std::nullopt;
}

namespace {

bool on_screen(const ScreenPoint& p, const std::optional<std::vector<ScreenRect>>& monitors) {
    if (!monitors) {
        const auto within = [](std::int64_t v) { return v >= -kFarthestPixel && v <= kFarthestPixel; };
        return within(p.x) && within(p.y);
    }
    // An empty list, unlike no reading, puts every point off screen.
    for (const ScreenRect& m : *monitors) {
        if (m.holds(p)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> point_off_screen(const std::vector<ScreenPoint>& points,
                                            const std::optional<std::vector<ScreenRect>>& monitors) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!on_screen(points[i], monitors)) return messages::point_off_screen(i + 1, points[i]);
    }
    return std::nullopt;
}

// With a limit of 100, 99 < 99 is false and 99 < 100 is true, so the run ends after click 100. The
// click limit wins when both are reached.
std::optional<std::string> limit_stop(std::uint64_t click_limit, double time_limit, std::uint64_t clicks,
                                      double seconds_since_origin) {
    // 0 - 1 wraps to the largest value, so a limit of 0 never fires.
    if (click_limit - 1 < clicks) return messages::click_limit_reached(click_limit);
    if (time_limit > 0 && seconds_since_origin >= time_limit) return std::string(messages::kTimeLimit);
    return std::nullopt;
}

}  // namespace strikeloom
