/*
 * Gives the verdict for a click or a list of points: go on, skip, or stop with a message. Both
 * checks share one probe, but only check retries a failed opening.
 */
#include "engine/cursor_guard.h"

#include "engine/safety.h"

namespace strikeloom {

CursorGuard::CursorGuard(Input& input, bool corner, bool edge, Instant now)
    : input_(input), corner_(corner), edge_(edge) {
    if (!corner_ && !edge_) return;
    probe_ = input_.open_cursor_probe();
    opened_at_ = now;
}

CursorGuard::Verdict CursorGuard::check(Instant now) {
    if (!corner_ && !edge_) return {};
    if (!probe_ && now - opened_at_ >= kReopenEvery) {
        probe_ = input_.open_cursor_probe();
        // Set even when the opening failed, so the next try waits another 100 ms instead of coming
        // with the next check.
        opened_at_ = now;
    }
    if (!probe_) return {Verdict::Kind::Skip, {}};
    if (auto reason = cursor_stop(*probe_, corner_, edge_)) return {Verdict::Kind::Stop, std::move(*reason)};
    return {};
}

CursorGuard::Verdict CursorGuard::check_points(const std::vector<ScreenPoint>& points) {
    if ((!corner_ && !edge_) || points.empty() || !probe_) return {};
    const std::optional<CursorSample> monitor = probe_->sample();
    if (!monitor) return {};
    if (auto reason = point_stop(points, *monitor, corner_, edge_)) return {Verdict::Kind::Stop, std::move(*reason)};
    return {};
}

}  // namespace strikeloom
