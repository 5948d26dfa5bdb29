// The values of the status record, as the engine's snapshot computes them.
#pragma once

#include <cstdint>
#include <string>

namespace strikeloom {

struct Status {
    bool running = false;
    std::uint64_t count = 0;
    double elapsed = 0;     // seconds
    double actualCps = 0;   // measured over the recent clicks
    double targetCps = 0;   // 1 / interval of the configuration in force; 0 without one
    double intervalMs = 0;  // 1000 * interval; 0 without one
    std::string message;
};

}  // namespace strikeloom
