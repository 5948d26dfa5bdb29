// The devices a backend keeps for its runs: a run's device goes back when
// the run ends and the next run of its kind writes to it, and no device is
// made while a run writes; a surplus device that never wrote goes at once,
// one that wrote only after the drain time; on the way out a run's device is
// destroyed, not kept. Pipes stand in for
// the devices (no /dev/uinput here): a device is destroyed when its pipe's
// write end is closed.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/input_gate.h"
#include "platform/kernel/uinput_injector.h"
#include "platform/kernel/uinput_spares.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;
using kernel::DeviceKind;

// Makes pipes in the place of devices and keeps their read ends.
class PipeDevices {
public:
    ~PipeDevices() {
        for (const Made& m : made_) close(m.read_end);
    }
    kernel::SpareDevices::Maker maker() {
        return [this](DeviceKind kind, bool wait_for_pickup) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return kernel::UinputDevice{};
            std::lock_guard lock(mutex_);
            made_.push_back({fds[0], kind});
            if (wait_for_pickup) ++waited_;
            return kernel::UinputDevice::over_file(fds[1], kind);
        };
    }
    std::size_t made() const {
        std::lock_guard lock(mutex_);
        return made_.size();
    }
    int waited() const {
        std::lock_guard lock(mutex_);
        return waited_;
    }
    // How many key events device `i` received since the last look; sets
    // `destroyed` when its write end is closed.
    int key_events(std::size_t i, bool* destroyed = nullptr) {
        const int fd = read_end(i);
        int keys = 0;
        input_event e{};
        for (;;) {
            const ssize_t n = read(fd, &e, sizeof e);
            if (n == static_cast<ssize_t>(sizeof e)) {
                if (e.type == EV_KEY) ++keys;
                continue;
            }
            if (destroyed) *destroyed = n == 0;
            return keys;
        }
    }
    bool destroyed(std::size_t i) {
        bool gone = false;
        key_events(i, &gone);
        return gone;
    }
    // How many of the devices made are still there.
    std::size_t alive() {
        std::size_t n = 0;
        for (std::size_t i = 0; i < made(); ++i) n += destroyed(i) ? 0 : 1;
        return n;
    }

private:
    struct Made {
        int read_end;
        DeviceKind kind;
    };
    int read_end(std::size_t i) const {
        std::lock_guard lock(mutex_);
        return made_.at(i).read_end;
    }
    mutable std::mutex mutex_;
    std::vector<Made> made_;
    int waited_ = 0;
};

class KeptDevices : public ::testing::Test {
protected:
    void use_drain(std::chrono::milliseconds drain) {
        spares = std::make_shared<kernel::SpareDevices>(pipes.maker(), drain);
    }
    std::unique_ptr<Injector> run(bool key) {
        InjectorRequest request;
        request.key = key;
        request.key_vk = 0x41;
        return kernel::build_uinput_injector(gate, spares, request).injector;
    }

    PipeDevices pipes;
    std::shared_ptr<common::InputGate> gate = std::make_shared<common::InputGate>();
    std::shared_ptr<kernel::SpareDevices> spares = std::make_shared<kernel::SpareDevices>(pipes.maker(), 1h);
};

TEST_F(KeptDevices, TheNextRunOfAKindWritesToTheDeviceTheLastOneUsed) {
    spares->prime();  // device 0 a mouse, 1 a keyboard
    ASSERT_EQ(pipes.made(), 2u);

    auto first = run(true);
    first->press();
    first->release();
    first.reset();
    EXPECT_EQ(pipes.key_events(1), 2) << "the press and the release reach the primed keyboard";
    EXPECT_FALSE(pipes.destroyed(1)) << "the device that wrote is kept, its events in flight";

    auto second = run(true);
    second->press();
    second->release();
    EXPECT_EQ(pipes.key_events(1), 2) << "the second run writes to the same keyboard";
    second.reset();
    EXPECT_FALSE(pipes.destroyed(1));
    EXPECT_FALSE(pipes.destroyed(0)) << "the mouse is untouched";
    EXPECT_EQ(pipes.made(), 2u) << "no device was made while a run wrote";
    EXPECT_EQ(spares->kept(DeviceKind::Keyboard), 1u);
    EXPECT_EQ(spares->kept(DeviceKind::Mouse), 1u);
    EXPECT_EQ(pipes.waited(), 0) << "no run waited for a device to be taken";
}

TEST_F(KeptDevices, WithoutAPrimedDeviceOnlyTheFirstRunWaits) {
    for (int i = 0; i < 3; ++i) {
        auto injector = run(false);
        injector->press();
        injector->release();
    }
    EXPECT_EQ(pipes.waited(), 1);
    EXPECT_EQ(spares->kept(DeviceKind::Mouse), 1u);
    EXPECT_EQ(pipes.alive(), 1u);
}

TEST_F(KeptDevices, AKeyStillHeldIsReleasedBeforeTheDeviceIsKept) {
    spares->prime();
    auto injector = run(true);
    injector->press();
    EXPECT_EQ(pipes.key_events(1), 1);
    injector.reset();
    bool destroyed = true;
    EXPECT_EQ(pipes.key_events(1, &destroyed), 1) << "the release";
    EXPECT_FALSE(destroyed);
}

// Two runs of one kind at once: the second gets a new device, made when it
// starts. When both wrote, both devices stay until the one idle longer has
// drained; one that never wrote goes as soon as the other is kept.
TEST_F(KeptDevices, OfTwoThatWroteTheOneIdleLongerGoesOnceDrained) {
    for (const auto drain : {0ms, 3600000ms}) {
        SCOPED_TRACE(drain.count());
        use_drain(drain);
        const std::size_t base = pipes.made();
        spares->prime();
        auto a = run(false);  // the primed mouse, base
        auto b = run(false);  // a new one, base + 2
        ASSERT_EQ(pipes.made(), base + 3);
        a->press();
        b->press();
        a.reset();
        b.reset();
        EXPECT_FALSE(pipes.destroyed(base + 2)) << "the last to come back stays";
        EXPECT_EQ(pipes.destroyed(base), drain == 0ms);
        EXPECT_EQ(spares->kept(DeviceKind::Mouse), drain == 0ms ? 1u : 2u);
    }
}

TEST_F(KeptDevices, OfTwoTheOneThatNeverWroteGoesAtOnce) {
    spares->prime();
    auto a = run(false);  // the primed mouse, 0
    auto b = run(false);  // a new one, 2
    a->press();
    a.reset();
    b.reset();
    EXPECT_TRUE(pipes.destroyed(2));
    EXPECT_FALSE(pipes.destroyed(0));
    EXPECT_EQ(spares->kept(DeviceKind::Mouse), 1u);
}

TEST_F(KeptDevices, OnTheWayOutTheRunsDeviceIsDestroyedAtOnce) {
    spares->prime();
    auto injector = run(true);
    injector->press();
    gate->close_and_release();
    bool destroyed = false;
    EXPECT_EQ(pipes.key_events(1, &destroyed), 2) << "the press, then its release";
    EXPECT_TRUE(destroyed);
    injector.reset();
    EXPECT_EQ(spares->kept(DeviceKind::Keyboard), 0u);
}

// Runs start and end on four threads at once: every device made is either
// kept or destroyed, and once all have ended (with no drain time) one of
// each kind is left (under ThreadSanitizer: no race).
TEST_F(KeptDevices, RunsOnFourThreadsLeaveOneDeviceOfEachKind) {
    use_drain(0ms);
    spares->prime();
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    workers.reserve(4);
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            while (!go.load()) {
            }
            for (int i = 0; i < 50; ++i) {
                auto injector = run((w + i) % 2 == 0);
                if (i % 5 != 0) {  // some runs end before they press
                    injector->press();
                    injector->release();
                }
            }
        });
    }
    go = true;
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(spares->kept(DeviceKind::Keyboard), 1u);
    EXPECT_EQ(spares->kept(DeviceKind::Mouse), 1u);
    EXPECT_EQ(pipes.alive(), 2u);
}

}  // namespace
}  // namespace strikeloom
