// Time, sleeping, threads and randomness on Windows: the system part of the
// platform under the Windows input backend.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace strikeloom::windows {

class WindowsSystem final : public System {
public:
    WindowsSystem();

    Instant now() override;
    void sleep_for(Nanos duration) override;
    void sleep_until(Instant deadline) override;
    void spin_hint() override;
    bool spawn_detached(std::function<void()> task) override;
    std::unique_ptr<ThreadTuning> tune_worker_thread() override;
    std::uint64_t random_seed() override;

private:
    std::int64_t ticks_per_second_;
};

// The platform of this machine with the given input backend.
std::shared_ptr<Platform> platform_with(std::shared_ptr<Input> input);

}  // namespace strikeloom::windows
