/*
 * Carries one run from set-up to its end on a worker thread. The run says what it waits for, drive
 * does the waiting, and the generation ties each report to the engine to this run. A run that has
 * been stopped or replaced is noticed through that number, at set-up and during the waits.
 */
#include "engine/click_worker.h"

#include <memory>
#include <utility>

#include "engine/cursor_guard.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/run_plan.h"
#include "engine/safety.h"
#include "engine/time_math.h"

namespace strikeloom {

std::optional<std::string> drive(ClickRun& run, DueWait& wait, System& system) {
    for (;;) {
        RunStep step = run.advance(system.now());
        bool waited = true;
        switch (step.kind) {
        case RunStep::Kind::End:
            return std::move(step.reason);
        case RunStep::Kind::Next:
            break;
        case RunStep::Kind::Until:
            waited = wait.until(step.until);
            break;
        case RunStep::Kind::For:
            // The clock is read again here, so the seconds count from the step's return and not
            // from the instant it was given.
            waited = wait.until(add_seconds(system.now(), step.seconds));
            break;
        }
        // A wait given up is the only sign of a stop seen here, so abandon must run before the
        // return to release what is held.
        if (!waited) {
            run.abandon(system.now());
            return std::nullopt;
        }
    }
}

void run_click_worker(Engine& engine, const Config& config, std::uint64_t generation, double interval_seconds) {
    // A run stopped before its thread got here opens nothing.
    if (!engine.run_current(generation)) return;
    System& system = engine.platform().system();
    Input& input = engine.platform().input();
    // Destroyed in reverse: the injector is closed before the thread's
    // tuning is undone.
    const std::unique_ptr<ThreadTuning> tuning = system.tune_worker_thread();
    // The plan must outlive the run below, which keeps a reference to it.
    const RunPlan plan = RunPlan::of(config, interval_seconds);
    BuiltInjector built = input.build_injector(plan.input);
    const std::uint64_t seed = system.random_seed();
    CursorGuard cursor(input, plan.corner_failsafe, plan.edge_failsafe, system.now());
    ClickScatter scatter(input, plan.scatter, plan.corner_failsafe, plan.edge_failsafe);

    const bool blind = (plan.corner_failsafe || plan.edge_failsafe) && !input.reads_cursor();
    // A point on no monitor is refused before any click (X11 would wrap it
    // onto the screen at 16 bits).
    std::optional<std::string> off_screen;
    if (!plan.input.points.empty()) off_screen = point_off_screen(plan.input.points, input.monitors());
    // Beginning comes before the refusals: it checks that the run is still current and clears the
    // last run's figures, so a refused run shows 0 clicks and its own reason.
    if (!engine.begin_run(generation, system.now(), built.path, blind, built.reach)) return;  // stopped before it began
    if (!built.refused.empty()) {
        engine.end_run(generation, 0, messages::run_refused(built.refused));
        return;
    }
    if (off_screen) {
        engine.end_run(generation, 0, std::move(off_screen));
        return;
    }
    // Read after the set-up, so that opening devices does not make the first clicks late.
    const Instant origin = system.now();
    ClickRun run(
        plan, seed, origin, *built.injector, cursor,
        [&engine, generation](std::uint64_t clicks, Instant pressed_at, double since_origin) {
            engine.record_click(generation, clicks, pressed_at, since_origin);
        },
        &scatter);
    DueWait wait(system, [&engine, generation] { return engine.run_current(generation); });
    std::optional<std::string> reason = drive(run, wait, system);
    // After a stop the reason is empty, and this only stores the elapsed time.
    engine.end_run(generation, seconds_between(origin, system.now()), std::move(reason));
}

}  // namespace strikeloom
