// The values of the status record, as the engine's snapshot computes them.
#pragma once

#include <cstdint>
#include <string>

namespace strikeloom {

struct Status {
    bool running = false;
    std::uint64_t count = 0;  // clicks of the current or last run whose first press was sent
    double elapsed = 0;       // seconds
    // Clicks per second of the current or last run (click_rate.h). While a
    // run goes on: the measured rate, over its last one and a half to two
    // and a half seconds (from its first click before that). Once it has
    // ended (stopped, a limit, a failsafe): its overall rate, the intervals
    // between its first and last click over the time between them. 0 until
    // a run has made two clicks.
    double actualCps = 0;
    double targetCps = 0;   // 1 / interval of the configuration in force; 0 without one
    double intervalMs = 0;  // 1000 * interval; 0 without one
    std::string message;
};

}  // namespace strikeloom
