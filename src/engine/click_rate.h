// The rate of one run's clicks, from the instants of their first presses.
//
// While the run goes on, the measured rate: the clicks since a checkpoint
// one and a half to two and a half seconds back (from the run's first
// click during its first seconds) divided by the time since that
// checkpoint's press. Short windows cannot give the rate to three figures
// at high rates (twenty presses at 10,000 a second span 2 ms, and a few
// microseconds of lateness move the quotient by a per cent); a window of
// seconds can, and still follows a run that falls behind or catches up.
//
// Once the run has ended, the overall rate: the intervals between its first
// and its last click (clicks less one) divided by the time between them.
//
// Both are 0 until there are two clicks. A fixed ring of checkpoints: a
// click allocates nothing.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/system.h"

namespace strikeloom {

class ClickRate {
public:
    // A new checkpoint at the first press this long after the newest one;
    // the window reaches back to the oldest of the ring.
    static constexpr Nanos kCheckpointEvery = std::chrono::milliseconds(500);
    static constexpr std::size_t kCheckpoints = 4;

    void clear() noexcept {
        size_ = 0;
        first_ = 0;
        has_clicks_ = false;
    }

    // Click `count` of the run (from 1) was first pressed at `pressed_at`.
    void record(std::uint64_t count, Instant pressed_at) noexcept {
        const Mark mark{count, pressed_at};
        if (!has_clicks_) {
            start_ = mark;
            has_clicks_ = true;
        }
        newest_ = mark;
        if (size_ == 0 || pressed_at - checkpoint(size_ - 1).at >= kCheckpointEvery) {
            if (size_ < kCheckpoints) {
                ring_[(first_ + size_) % kCheckpoints] = mark;
                ++size_;
            } else {
                ring_[first_] = mark;
                first_ = (first_ + 1) % kCheckpoints;
            }
        }
    }

    // Clicks per second over the last seconds of the run.
    double measured() const noexcept { return size_ == 0 ? 0 : rate_since(checkpoint(0)); }

    // Clicks per second from the run's first click to its last.
    double overall() const noexcept { return has_clicks_ ? rate_since(start_) : 0; }

private:
    struct Mark {
        std::uint64_t count = 0;
        Instant at{};
    };

    const Mark& checkpoint(std::size_t i) const noexcept { return ring_[(first_ + i) % kCheckpoints]; }

    double rate_since(const Mark& from) const noexcept {
        if (newest_.count <= from.count || newest_.at <= from.at) return 0;
        const double seconds = std::chrono::duration<double>(newest_.at - from.at).count();
        return static_cast<double>(newest_.count - from.count) / seconds;
    }

    std::array<Mark, kCheckpoints> ring_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
    Mark start_;
    Mark newest_;
    bool has_clicks_ = false;
};

}  // namespace strikeloom
