// The thread of one run: clicks on an absolute schedule from the run's
// origin, holds each press for its duration, checks the safety stops before
// and the limits after each click, and keeps the engine's counters current.
#pragma once

#include <cstdint>
#include <memory>

#include "config/config.h"

namespace strikeloom {

class Engine;

class ClickWorker {
public:
    // Starts the worker on a new detached thread; false when the thread
    // cannot be created.
    static bool launch(std::shared_ptr<Engine> engine, Config config, std::uint64_t generation,
                       double interval_seconds);

private:
    class Run;
};

}  // namespace strikeloom
