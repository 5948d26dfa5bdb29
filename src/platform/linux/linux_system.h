// Time, sleeping, threads and randomness on Linux: the part of the platform
// every Linux backend shares.
#pragma once

#include "platform/platform.h"

namespace strikeloom::linux_system {

// A base for Linux backends: implements the time and thread services.
class LinuxSystem : public Platform {
public:
    Instant now() override;
    void sleep_for(Nanos duration) override;
    void spin_hint() override;
    bool spawn_detached(std::function<void()> task) override;
    std::unique_ptr<ThreadTuning> tune_worker_thread() override;
    std::uint64_t random_seed() override;
};

}  // namespace strikeloom::linux_system
