// The cursor failsafes of one run, checked before each click. They fail
// safe: while they are on but the cursor cannot be watched because no probe
// could be opened (the display refused the connection), no click is made,
// and the probe is opened again, at most every 100 ms, until it opens. A
// probe that is open but cannot read the cursor for one pass only skips
// that check, as the user may be on a screen the probe cannot see.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/system.h"

namespace strikeloom {

class CursorGuard {
public:
    static constexpr Nanos kReopenEvery = std::chrono::milliseconds(100);

    struct Verdict {
        enum class Kind { Click, Skip, Stop } kind = Kind::Click;
        std::string reason;  // for Stop: the failsafe's message
    };

    // Opens the probe at once when a failsafe is on.
    CursorGuard(Input& input, bool corner, bool edge, Instant now);

    Verdict check(Instant now);
    // Before a run at points: Stop when a point lies where a failsafe that
    // is on would stop the run. Without a reading of the monitor it passes;
    // the check before each click still watches the pointer the run moves.
    Verdict check_points(const std::vector<ScreenPoint>& points);

private:
    Input& input_;
    const bool corner_;
    const bool edge_;
    std::unique_ptr<CursorProbe> probe_;
    Instant opened_at_{};
};

}  // namespace strikeloom
