/*
 * Turns a click's target into a nearby pixel drawn from the run's jitter. ScatterArea::of fixes
 * the sizes once, scatter_offset draws from them, and scatter_target filters the draws through
 * ScatterBounds. ClickScatter adds the live cursor: aim records a move of the pointer in moved_,
 * and put_back uses that record to undo it, so the two belong in that order around each click.
 */
#include "engine/click_scatter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/safety.h"

namespace strikeloom {
namespace {

std::int64_t pixels(double value) noexcept {
    // The comparison is negated so that NaN takes this branch along with zero and negatives.
    // Capping before llround keeps a huge or infinite value in its range; 2.5 becomes 3.
    if (!(value > 0)) return 0;  // also NaN
    return static_cast<std::int64_t>(std::llround(std::min(value, static_cast<double>(ScatterArea::kLargest))));
}

// Uniform in 0 .. count-1.
std::int64_t pick(std::int64_t count, Jitter& jitter) noexcept {
    const auto drawn = static_cast<std::int64_t>(jitter.uniform() * static_cast<double>(count));
    // Rounding in the product could give count itself, one past the last index.
    return std::min(drawn, count - 1);
}

}  // namespace

ScatterArea ScatterArea::of(bool on, bool rectangle, double radius, double width, double height) noexcept {
    ScatterArea area;
    area.rectangle = rectangle;
    area.radius = pixels(radius);
    area.width = pixels(width);
    area.height = pixels(height);
    // A 1 by 1 rectangle is off while 1 by 2 is on; a radius of 0.4 has rounded to 0 and is off
    // too.
    area.on = on && (rectangle ? area.width >= 1 && area.height >= 1 && (area.width > 1 || area.height > 1)
                               : area.radius >= 1);
    return area;
}

bool ScatterBounds::allows(const ScreenPoint& p) const noexcept {
    if (monitors) {
        // One monitor holding the pixel is enough, so gaps between monitors are refused. An empty
        // list allows nothing, and the click then keeps its centre.
        if (std::none_of(monitors->begin(), monitors->end(), [&](const ScreenRect& m) { return m.holds(p); })) {
            return false;
        }
    } else if (primary_width > 0 && primary_height > 0) {
        if (!ScreenRect{0, 0, primary_width, primary_height}.holds(p)) return false;
    } else if (std::abs(p.x) > kFarthestPixel || std::abs(p.y) > kFarthestPixel) {
        return false;
    }
    // The bands are measured from the primary monitor's size; without it neither failsafe narrows
    // the draw.
    if ((corner || edge) && primary_width > 0 && primary_height > 0) {
        const CursorSample at{p.x, p.y, primary_width, primary_height};
        if (corner && cursor_in_corner(at)) return false;
        if (edge && cursor_at_edge(at)) return false;
    }
    return true;
}

ScreenPoint scatter_offset(const ScatterArea& area, Jitter& jitter) noexcept {
    if (area.rectangle) {
        // A width of 5 gives offsets -2 to 2, a width of 4 gives -2 to 1. Drawing dx before dy is
        // part of what makes a seed repeat.
        const std::int64_t dx = pick(area.width, jitter) - area.width / 2;
        const std::int64_t dy = pick(area.height, jitter) - area.height / 2;
        return {dx, dy};
    }
    // The whole pixels within the radius, each as likely: drawn from the
    // square around the disc until one falls inside (about 4 tries in 5).
    const std::int64_t side = 2 * area.radius + 1;
    for (;;) {
        const std::int64_t dx = pick(side, jitter) - area.radius;
        const std::int64_t dy = pick(side, jitter) - area.radius;
        // With radius 1 the square has 9 pixels and 5 pass: the centre and its four neighbours.
        if (dx * dx + dy * dy <= area.radius * area.radius) return {dx, dy};
    }
}

ScreenPoint scatter_target(const ScreenPoint& centre, const ScatterArea& area, const ScatterBounds& bounds,
                           Jitter& jitter) noexcept {
    if (!area.on) return centre;
    for (int i = 0; i < kScatterTries; ++i) {
        const ScreenPoint offset = scatter_offset(area, jitter);
        const ScreenPoint target{centre.x + offset.x, centre.y + offset.y};
        if (bounds.allows(target)) return target;
    }
    return centre;
}

ClickScatter::ClickScatter(Input& input, const ScatterArea& area, bool corner, bool edge) : area_(area) {
    if (!area_.on) return;
    bounds_.monitors = input.monitors();
    // The primary monitor is the one whose corner is the origin.
    if (bounds_.monitors) {
        for (const ScreenRect& m : *bounds_.monitors) {
            if (m.x == 0 && m.y == 0) {
                bounds_.primary_width = m.width;
                bounds_.primary_height = m.height;
            }
        }
    }
    bounds_.corner = corner;
    bounds_.edge = edge;
    if (input.reads_cursor()) probe_ = input.open_cursor_probe();
}

std::optional<ScreenPoint> ClickScatter::aim(const std::optional<ScreenPoint>& point, Jitter& jitter) {
    moved_.reset();
    // Taken out at once, so the correction below serves only the click right after the pointer was
    // sent back.
    const std::optional<Move> sent_back = std::exchange(sent_back_, std::nullopt);
    if (!area_.on) return point;
    const std::optional<CursorSample> cursor = probe_ ? probe_->sample() : std::nullopt;
    if (cursor) {
        bounds_.primary_width = cursor->width;
        bounds_.primary_height = cursor->height;
    }
    if (point) return scatter_target(*point, area_, bounds_, jitter);
    if (!cursor) return std::nullopt;
    ScreenPoint here{cursor->x, cursor->y};
    // If the last click went from (100, 100) to (103, 98), a cursor still read at (103, 98) counts
    // as (100, 100). Otherwise the centre would drift from click to click.
    if (sent_back && here == sent_back->to) here = sent_back->from;
    const ScreenPoint target = scatter_target(here, area_, bounds_, jitter);
    if (target == here) return std::nullopt;
    moved_ = Move{here, target};
    return target;
}

void ClickScatter::put_back(Injector& injector) {
    const std::optional<Move> moved = std::exchange(moved_, std::nullopt);
    if (!moved || !probe_) return;
    const std::optional<CursorSample> cursor = probe_->sample();
    if (!cursor) return;
    const ScreenPoint here{cursor->x, cursor->y};
    // Still at the start is accepted as well, since the move to the target may not show in the
    // reading yet.
    if (!(here == moved->to) && !(here == moved->from)) return;  // the user moved it
    if (injector.move_to(moved->from)) sent_back_ = moved;
}

}  // namespace strikeloom
