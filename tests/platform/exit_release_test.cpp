// The way out of the process while a run presses: release_held_input() is
// called from another thread (the shell's main loop) while the worker sends
// Shift+A through a uinput device, here a pipe in the device's place, on the
// real clock and threads. Afterwards nothing is held down and nothing more
// is written; under ThreadSanitizer, no race.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/common/input_gate.h"
#include "platform/common/no_input.h"
#include "platform/kernel/linux_system.h"
#include "platform/kernel/uinput_injector.h"
#include "support/engine_fixture.h"

namespace strikeloom {
namespace {

// Input through a "device" that is the write end of a pipe.
class PipeInput final : public Input {
public:
    explicit PipeInput(int write_end) : write_end_(write_end) {}
    ~PipeInput() override {
        if (write_end_ >= 0) close(write_end_);
    }
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<common::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<common::NoKeys>(); }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        // One run per engine here: the first takes the pipe.
        const int fd = std::exchange(write_end_, -1);
        return {kernel::make_uinput_injector(gate_, kernel::UinputDevice::over_file(fd), kernel::run_codes(request)),
                InputPath::Kernel};
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }

private:
    int write_end_;
    std::shared_ptr<common::InputGate> gate_ = std::make_shared<common::InputGate>();
};

// Reads the pipe until every writer has closed it; keeps the key events.
class PipeReader {
public:
    explicit PipeReader(int read_end) : fd_(read_end), thread_([this] { read_all(); }) {}
    ~PipeReader() {
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    // Waits for the end of the stream, then what came.
    const std::vector<input_event>& events() {
        if (thread_.joinable()) thread_.join();
        return events_;
    }
    std::size_t seen() const { return seen_.load(); }

private:
    void read_all() {
        input_event e{};
        while (read(fd_, &e, sizeof e) == static_cast<ssize_t>(sizeof e)) {
            if (e.type == EV_KEY) events_.push_back(e);
            seen_.fetch_add(1);
        }
    }
    int fd_;
    std::vector<input_event> events_;
    std::atomic<std::size_t> seen_{0};
    std::thread thread_;
};

TEST(ExitRelease, ReleaseFromAnotherThreadWhileTheWorkerPressesLeavesNothingDown) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        PipeReader reader(fds[0]);
        auto platform = kernel::platform_with(std::make_shared<PipeInput>(fds[1]));
        auto engine = Engine::create(platform);
        ASSERT_TRUE(HotkeyWatcher::launch(engine));
        Config c;
        c.hotkeyVk = 0;
        c.rate = 2000;
        c.cpsOffsetEnabled = false;
        c.inputType = InputType::Keyboard;
        c.keyVk = 0x41;
        c.keyUpper = true;
        c.dutyCycle = 40 + round;  // the release lands at other moments of a click
        engine->apply_config(c);
        engine->start();
        ASSERT_TRUE(testing::eventually([&] { return reader.seen() >= 40 * static_cast<std::size_t>(round + 1); }));

        std::thread exit_path([&] { platform->release_held_input(); });
        exit_path.join();
        const std::vector<input_event>& events = reader.events();  // the device is gone: the stream ends

        std::map<unsigned short, int> down;
        for (const input_event& e : events) down[e.code] = e.value;
        EXPECT_EQ(down[KEY_A], 0) << "A left down";
        EXPECT_EQ(down[KEY_LEFTSHIFT], 0) << "Shift left down";
        // Shortly after, not even the display could still show them down.
        EXPECT_TRUE(testing::eventually([&] { return platform->input().held_keys().empty(); }));
        EXPECT_TRUE(engine->status().running) << "the run itself goes on";
        engine->stop();
        ASSERT_TRUE(testing::workers_ended(*engine));
    }
}

}  // namespace
}  // namespace strikeloom
