// The thread of one run: sets the run up, drives its steps (click_run.h)
// through the waits, and ends it. Everything it changes in the engine goes
// through the engine's run operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config.h"
#include "engine/click_run.h"
#include "engine/due_wait.h"

namespace strikeloom {

class Engine;

// The run of `generation` at `interval_seconds`, from set-up to its end, on
// the calling thread.
void run_click_worker(Engine& engine, const Config& config, std::uint64_t generation, double interval_seconds);

// Steps `run` to its end, waiting where it asks: the reason when the run
// ended by itself, nothing when a wait was given up (the run was stopped).
std::optional<std::string> drive(ClickRun& run, DueWait& wait, System& system);

}  // namespace strikeloom
