// What the uinput backend writes to its device, read back from a pipe in its
// place (no /dev/uinput here), and the wait for a new device's first open,
// on a real directory.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_json.h"
#include "engine/run_plan.h"
#include "platform/common/input_gate.h"
#include "platform/kernel/uinput_device.h"
#include "platform/kernel/uinput_injector.h"
#include "platform/kernel/uinput_pickup.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;

// Runs the uinput injector against a non-blocking pipe and compares what it writes, time stamps
// left out, with exact event sequences. The fixture keeps the read end and the shared gate, while
// the write end goes to the injector's device, so end of file on the pipe shows that the device
// has closed. Reading drains the pipe, so a test reads after the press and again after the release
// to see them apart. The watch tests use a temporary directory with plain files as nodes and a
// thread that opens one of them.
struct Ev {
    unsigned short type, code;
    int value;
    bool operator==(const Ev&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Ev;
// without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << e.type << "," << e.code << "," << e.value << "}";
}

// For EV_KEY the value 1 is a press and 0 a release; an autorepeat would carry 2 and fail the
// comparison.
constexpr Ev down(unsigned short code) { return {EV_KEY, code, 1}; }
constexpr Ev up(unsigned short code) { return {EV_KEY, code, 0}; }
constexpr Ev report{EV_SYN, SYN_REPORT, 0};

class UinputStream : public ::testing::Test {
protected:
    void SetUp() override {
        // With O_NONBLOCK the read in written() fails at once on an empty pipe whose writer is
        // still open, which ends its loop; a blocking read would hang the test there.
        ASSERT_EQ(pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
        gate = std::make_shared<common::InputGate>();
    }
    void TearDown() override {
        if (fds_[0] >= 0) close(fds_[0]);
    }
    // key_active replaces what the request took from the config, so a test picks key or button
    // without setting inputType.
    std::unique_ptr<Injector> injector_for(const Config& config, bool key_active) {
        InjectorRequest request = injector_spec(config);
        request.key = key_active;
        // Leaves -1 behind, so the descriptor has one owner, the device; another call needs a new
        // pipe from SetUp.
        const int write_end = std::exchange(fds_[1], -1);
        return kernel::make_uinput_injector(gate, kernel::UinputDevice::over_file(write_end),
                                            kernel::run_codes(request));
    }
    // Everything written since the last read; `closed` tells whether the
    // writer has closed its end.
    std::vector<Ev> written(bool* closed = nullptr) {
        std::vector<Ev> events;
        input_event e{};
        for (;;) {
            const ssize_t n = read(fds_[0], &e, sizeof e);
            if (n == static_cast<ssize_t>(sizeof e)) {
                events.push_back({e.type, e.code, e.value});
                continue;
            }
            // A read of 0 means that no writer is left, -1 that the pipe is empty but still open.
            // Bytes written before the close are delivered first, so one call can return the last
            // events and also set closed.
            if (closed) *closed = n == 0;
            return events;
        }
    }

    int fds_[2] = {-1, -1};
    std::shared_ptr<common::InputGate> gate;
};

TEST_F(UinputStream, UpperCaseLetterIsShiftAroundTheKey) {
    Config c;
    c.inputType = InputType::Keyboard;
    c.keyVk = 0x41;
    c.keyUpper = true;
    auto injector = injector_for(c, true);
    injector->press();
    EXPECT_EQ(written(), (std::vector<Ev>{down(KEY_LEFTSHIFT), report, down(KEY_A), report}));
    injector->release();
    // The release mirrors the press, so Shift is still down when the letter comes up.
    EXPECT_EQ(written(), (std::vector<Ev>{up(KEY_A), report, up(KEY_LEFTSHIFT), report}));
}

TEST_F(UinputStream, KeysAndButtonsOfARun) {
    struct Case {
        const char* what;
        std::uint32_t vk;
        bool upper;
        bool key_active;
        const char* button;
        std::vector<Ev> press, release;
    };
    // Shift goes with letters only: 0x31 with keyUpper set gives KEY_1 alone. 0xE8 has no key, so
    // not even a report is written. Rows with key_active false check the button, and their vk of 0
    // plays no part.
    const Case cases[] = {
        {"lower-case letter", 0x41, false, true, "left", {down(KEY_A), report}, {up(KEY_A), report}},
        {"digit with keyUpper", 0x31, true, true, "left", {down(KEY_1), report}, {up(KEY_1), report}},
        {"right arrow", 0x27, false, true, "left", {down(KEY_RIGHT), report}, {up(KEY_RIGHT), report}},
        {"F24", 0x87, false, true, "left", {down(KEY_F24), report}, {up(KEY_F24), report}},
        {"code without a key", 0xE8, true, true, "left", {}, {}},
        {"right button", 0, false, false, "right", {down(BTN_RIGHT), report}, {up(BTN_RIGHT), report}},
        {"middle button", 0, false, false, "middle", {down(BTN_MIDDLE), report}, {up(BTN_MIDDLE), report}},
        {"\"Right\" is the left button", 0, false, false, "Right", {down(BTN_LEFT), report}, {up(BTN_LEFT), report}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        SetUp();
        Config c;
        c.keyVk = k.vk;
        c.keyUpper = k.upper;
        c.button = choice_named<ClickButton>(k.button);
        auto injector = injector_for(c, k.key_active);
        injector->press();
        EXPECT_EQ(written(), k.press);
        injector->release();
        EXPECT_EQ(written(), k.release);
    }
}

// The way out of the process: what is held is released, the device goes
// away, and a press after that writes nothing.
TEST_F(UinputStream, ReleaseHeldInputReleasesThenGivesUpTheDevice) {
    Config c;
    c.keyVk = 0x5A;
    c.keyUpper = true;
    auto injector = injector_for(c, true);
    injector->press();
    // Drains the press events, so that the next comparison holds the releases alone.
    written();
    gate->close_and_release();
    bool closed = false;
    EXPECT_EQ(written(&closed), (std::vector<Ev>{up(KEY_Z), report, up(KEY_LEFTSHIFT), report}));
    EXPECT_TRUE(closed);
    // The injector outlives its device here, so press, release and destruction still have to be
    // harmless calls once the gate has closed.
    injector->press();
    injector->release();
    injector.reset();
    EXPECT_TRUE(written(&closed).empty());
}

TEST_F(UinputStream, NothingHeldMeansNothingWrittenAtTheRelease) {
    Config c;
    auto injector = injector_for(c, false);
    injector->press();
    injector->release();
    written();
    // The button already went up with release(), so the gate has nothing left to let go; another
    // up event here would mean that a finished click still counted as held.
    gate->close_and_release();
    bool closed = false;
    EXPECT_TRUE(written(&closed).empty());
    EXPECT_TRUE(closed);
}

TEST_F(UinputStream, ClosingTheRunReleasesAKeyStillHeld) {
    Config c;
    c.keyVk = 0x20;
    auto injector = injector_for(c, true);
    injector->press();
    written();
    // The gate stays open here, so the release has to come from the injector's destruction, and
    // before the descriptor closes, or the up event would be lost.
    injector.reset();
    bool closed = false;
    EXPECT_EQ(written(&closed), (std::vector<Ev>{up(KEY_SPACE), report}));
    EXPECT_TRUE(closed);
}

TEST(UinputDevice, DeclinesWithAReasonWithoutTheNode) {
    std::string why;
    EXPECT_FALSE(kernel::uinput_available(why, "/nonexistent/uinput"));
    EXPECT_NE(why.find("/nonexistent/uinput"), std::string::npos);
    // Cleared so that the last check sees only a reason given by create().
    why.clear();
    EXPECT_FALSE(kernel::UinputDevice::create(kernel::DeviceKind::Keyboard, "x", why, "/nonexistent/uinput"));
    EXPECT_FALSE(why.empty());
}

TEST(UinputDevice, DevicesGetNamesOfTheirOwn) {
    const std::string a = kernel::unique_device_name(kernel::DeviceKind::Keyboard);
    const std::string b = kernel::unique_device_name(kernel::DeviceKind::Keyboard);
    EXPECT_NE(a, b);
    // With position 0, rfind can match only at the start, which makes this a prefix test.
    EXPECT_EQ(a.rfind("Strikeloom virtual keyboard ", 0), 0u);
}

class OpenWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the chosen name in place of the X's.
        char pattern[] = "/tmp/strikeloom-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The nodes are made and closed before a test builds its watch, so the opens done here
        // come too early to count.
        for (const char* name : {"event7", "event8"}) {
            std::FILE* f = std::fopen((dir / name).c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A test must join opener before it ends: destroying a joinable thread calls std::terminate,
    // and the thread reads dir through this.
    void open_later(const char* name, std::chrono::milliseconds after) {
        opener = std::thread([this, name, after] {
            std::this_thread::sleep_for(after);
            const int fd = open((dir / name).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) close(fd);
        });
    }
    std::filesystem::path dir;
    std::thread opener;
};

TEST_F(OpenWatchTest, SeesTheFirstOpenOfItsNode) {
    kernel::OpenWatch watch(dir.string());
    ASSERT_TRUE(watch);
    open_later("event7", 50ms);
    EXPECT_TRUE(watch.wait_for_open("event7", std::chrono::hours(1)));  // no limit a loaded machine meets
    opener.join();
}

TEST_F(OpenWatchTest, AnOpenBeforeTheWaitStillCounts) {
    kernel::OpenWatch watch(dir.string());
    open_later("event7", 0ms);
    // The join puts the open after the making of the watch and before the wait, whose limit of 0
    // ms leaves no time for a new one, so the watch must have kept it.
    opener.join();
    EXPECT_TRUE(watch.wait_for_open("event7", 0ms));
}

TEST_F(OpenWatchTest, OtherNodesAndSilenceTimeOut) {
    kernel::OpenWatch watch(dir.string());
    // This open falls inside the 200 ms wait for event7 and must not end it.
    open_later("event8", 10ms);
    EXPECT_FALSE(watch.wait_for_open("event7", 200ms));
    opener.join();
    EXPECT_FALSE(watch.wait_for_open("", 10ms));  // a device whose node is unknown
}

TEST(OpenWatch, AMissingDirectoryGivesNoWatch) {
    kernel::OpenWatch watch("/nonexistent/input");
    EXPECT_FALSE(watch);
    // Waiting on a watch that could not be set up is allowed and returns false.
    EXPECT_FALSE(watch.wait_for_open("event1", 10ms));
}

}  // namespace
}  // namespace strikeloom
