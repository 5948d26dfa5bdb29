// The seam between the click engine and the operating system.
//
// The engine, the hotkey watcher and the commands reach the machine only
// through it: the system part (time, sleeping, threads, randomness; one per
// operating system) and the input part (cursor, key states, the injector;
// one per backend). Tests put a fake clock and a recording injector behind
// both.
//
// This header must stay free of OS headers.
#pragma once

#include <memory>
#include <utility>

#include "platform/input.h"
#include "platform/platform_report.h"
#include "platform/system.h"

namespace strikeloom {

class Platform {
public:
    Platform(std::shared_ptr<System> system, std::shared_ptr<Input> input)
        : system_(std::move(system)), input_(std::move(input)) {}

    System& system() const noexcept { return *system_; }
    Input& input() const noexcept { return *input_; }

    // For the way out of the process: see Input::release_held_input().
    void release_held_input() { input_->release_held_input(); }

    // What the backend offers here; set once by whoever chose it, before
    // the engine starts.
    const PlatformReport& report() const noexcept { return report_; }
    void set_report(PlatformReport report) { report_ = std::move(report); }

private:
    std::shared_ptr<System> system_;
    std::shared_ptr<Input> input_;
    PlatformReport report_;
};

}  // namespace strikeloom
