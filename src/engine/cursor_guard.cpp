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
        opened_at_ = now;
    }
    if (!probe_) return {Verdict::Kind::Skip, {}};
    if (auto reason = cursor_stop(*probe_, corner_, edge_)) return {Verdict::Kind::Stop, std::move(*reason)};
    return {};
}

}  // namespace strikeloom
