// The evdev key reader against recorded event streams: each keyboard is a
// pipe of struct input_event that the test writes, the list of keyboards
// and their key states at open are the test's.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/virtual_keys.h"
#include "platform/kernel/evdev_devices.h"
#include "platform/kernel/evdev_key_reader.h"
#include "platform/kernel/uinput_pickup.h"

namespace strikeloom::kernel {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kF6 = 0x75;
constexpr std::uint32_t kA = 0x41;

input_event ev(unsigned short type, unsigned short code, int value) {
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}
input_event down(unsigned short code) { return ev(EV_KEY, code, 1); }
input_event up(unsigned short code) { return ev(EV_KEY, code, 0); }
input_event report() { return ev(EV_SYN, SYN_REPORT, 0); }
input_event dropped() { return ev(EV_SYN, SYN_DROPPED, 0); }

// The keyboards the test has plugged in. Shared with the source the reader
// owns.
struct Desk {
    struct Plugged {
        int read_end = -1;  // handed to the reader on open
        int write_end = -1;
        KeyBits keys;  // what the device answers when asked
        bool keyboard = true;
    };
    std::map<std::string, Plugged> plugged;
    int change[2] = {-1, -1};

    Desk() { EXPECT_EQ(pipe2(change, O_NONBLOCK | O_CLOEXEC), 0); }
    ~Desk() {
        for (auto& [name, p] : plugged) unplug_fds(p);
        close(change[0]);
        close(change[1]);
    }
    static void unplug_fds(Plugged& p) {
        if (p.write_end >= 0) close(p.write_end);
        if (p.read_end >= 0) close(p.read_end);
        p.write_end = p.read_end = -1;
    }

    void plug(const std::string& name, std::initializer_list<unsigned short> held = {}, bool keyboard = true) {
        Plugged& p = plugged[name];
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        p.read_end = fds[0];
        p.write_end = fds[1];
        p.keyboard = keyboard;
        for (const unsigned short code : held) p.keys.set(code);
    }
    void announce() { ASSERT_EQ(write(change[1], "x", 1), 1); }
    // The device goes away: its stream ends, and it leaves the list.
    void unplug(const std::string& name) {
        Plugged& p = plugged.at(name);
        close(p.write_end);
        p.write_end = -1;
        plugged.erase(name);  // the reader owns the read end by now
    }
    void send(const std::string& name, std::initializer_list<input_event> events) {
        const std::vector<input_event> batch(events);
        const auto size = static_cast<ssize_t>(batch.size() * sizeof(input_event));
        ASSERT_EQ(write(plugged.at(name).write_end, batch.data(), static_cast<std::size_t>(size)), size);
    }
};

class PipeKeyboard final : public Keyboard {
public:
    PipeKeyboard(int fd, Desk& desk, std::string name) : fd_(fd), desk_(desk), name_(std::move(name)) {}
    ~PipeKeyboard() override { close(fd_); }
    PipeKeyboard(const PipeKeyboard&) = delete;
    PipeKeyboard& operator=(const PipeKeyboard&) = delete;
    int fd() const noexcept override { return fd_; }
    bool query_keys(KeyBits& keys) override {
        const auto it = desk_.plugged.find(name_);
        if (it == desk_.plugged.end()) return false;
        keys = it->second.keys;
        return true;
    }

private:
    int fd_;
    Desk& desk_;
    std::string name_;
};

class DeskSource final : public KeyboardSource {
public:
    explicit DeskSource(Desk& desk) : desk_(desk) {}
    int change_fd() const noexcept override { return desk_.change[0]; }
    bool changed() override {
        char buffer[64];
        bool any = false;
        while (read(desk_.change[0], buffer, sizeof buffer) > 0) any = true;
        return any;
    }
    std::vector<std::string> present() override {
        std::vector<std::string> names;
        for (const auto& [name, p] : desk_.plugged) names.push_back(name);
        return names;
    }
    std::unique_ptr<Keyboard> open(const std::string& name) override {
        Desk::Plugged& p = desk_.plugged.at(name);
        if (!p.keyboard) return nullptr;
        return std::make_unique<PipeKeyboard>(std::exchange(p.read_end, -1), desk_, name);
    }

private:
    Desk& desk_;
};

class EvdevReader : public ::testing::Test {
protected:
    std::unique_ptr<EvdevKeyReader> open_reader() {
        return std::make_unique<EvdevKeyReader>(std::make_unique<DeskSource>(desk));
    }
    // One reading, then whether the key is down in it.
    static bool read_down(EvdevKeyReader& reader, std::uint32_t vk) {
        reader.read_keyboard();
        return reader.is_down(vk);
    }
    Desk desk;
};

TEST_F(EvdevReader, KeysHeldWhenTheKeyboardOpensCountAsDown) {
    desk.plug("event3", {KEY_F6});
    auto reader = open_reader();
    EXPECT_TRUE(read_down(*reader, kF6));
    EXPECT_FALSE(reader->is_down(kA));
}

TEST_F(EvdevReader, FollowsPressesAndReleases) {
    desk.plug("event3");
    auto reader = open_reader();
    EXPECT_FALSE(read_down(*reader, kF6));
    desk.send("event3", {down(KEY_F6), report()});
    EXPECT_TRUE(read_down(*reader, kF6));
    desk.send("event3", {ev(EV_KEY, KEY_F6, 2), report()});  // auto-repeat
    EXPECT_TRUE(read_down(*reader, kF6));
    desk.send("event3", {up(KEY_F6), report()});
    EXPECT_FALSE(read_down(*reader, kF6));
}

// A tap of 1 ms: both events arrive between two readings.
TEST_F(EvdevReader, ATapWithinOneReadingIsSeenOnce) {
    desk.plug("event3");
    auto reader = open_reader();
    reader->read_keyboard();
    desk.send("event3", {down(KEY_F6), report(), up(KEY_F6), report()});
    EXPECT_TRUE(read_down(*reader, kF6));
    // The release was read with the press: the watcher, which waits for the
    // next event before its next reading, must not wait for it.
    EXPECT_TRUE(reader->wait_for_keys(0ms)) << "the tap's end is still to be seen";
    EXPECT_FALSE(read_down(*reader, kF6));
    EXPECT_FALSE(reader->wait_for_keys(0ms));
}

// The middle and side buttons of a mouse, as a hotkey's codes 0x04 to 0x06.
TEST_F(EvdevReader, MouseButtonsCountForTheirVirtualKeyCodes) {
    desk.plug("event5");
    auto reader = open_reader();
    const std::pair<std::uint16_t, std::uint32_t> buttons[] = {{BTN_MIDDLE, 0x04}, {BTN_SIDE, 0x05}, {BTN_EXTRA, 0x06}};
    for (const auto& [code, vk] : buttons) {
        SCOPED_TRACE(vk);
        EXPECT_FALSE(read_down(*reader, vk));
        desk.send("event5", {down(code), report()});
        EXPECT_TRUE(read_down(*reader, vk));
        for (const auto& [other_code, other] : buttons) {
            EXPECT_FALSE(other != vk && reader->is_down(other)) << other;
        }
        desk.send("event5", {up(code), report()});
        EXPECT_FALSE(read_down(*reader, vk));
    }
    // The left and right buttons are not a hotkey's.
    desk.send("event5", {down(BTN_LEFT), down(BTN_RIGHT), report()});
    reader->read_keyboard();
    EXPECT_FALSE(reader->is_down(0x01));
    EXPECT_FALSE(reader->is_down(0x02));
}

TEST_F(EvdevReader, ModifiersCountBothHandsForTheGenericCodes) {
    struct Case {
        unsigned short held;
        std::uint32_t vk;
        bool down;
    };
    const Case cases[] = {
        {KEY_LEFTSHIFT, vk::kShift, true},
        {KEY_RIGHTSHIFT, vk::kShift, true},
        {KEY_LEFTCTRL, vk::kControl, true},
        {KEY_RIGHTCTRL, vk::kControl, true},
        {KEY_LEFTALT, vk::kAlt, true},
        {KEY_RIGHTALT, vk::kAlt, true},
        {KEY_RIGHTSHIFT, vk::kLeftShift, false},
        {KEY_RIGHTSHIFT, vk::kRightShift, true},
        {KEY_LEFTCTRL, vk::kRightControl, false},
        {KEY_LEFTSHIFT, vk::kControl, false},
        {KEY_LEFTMETA, vk::kLeftWindows, false},
        {KEY_RIGHTMETA, vk::kRightWindows, false},
        {KEY_A, kA | 0x10000, true},  // only the low 16 bits name the key
    };
    for (const Case& c : cases) {
        Desk fresh;
        fresh.plug("event0", {c.held});
        EvdevKeyReader reader(std::make_unique<DeskSource>(fresh));
        EXPECT_EQ(read_down(reader, c.vk), c.down) << "key " << c.held << " read as vk " << c.vk;
    }
}

TEST_F(EvdevReader, MergesTheKeysOfAllKeyboards) {
    desk.plug("event3");
    desk.plug("event4");
    auto reader = open_reader();
    desk.send("event3", {down(KEY_LEFTCTRL), report()});
    desk.send("event4", {down(KEY_F6), report()});
    reader->read_keyboard();
    EXPECT_TRUE(reader->is_down(vk::kControl));
    EXPECT_TRUE(reader->is_down(kF6));
    // Held on both, let go on one: still down.
    desk.send("event3", {down(KEY_F6), report()});
    reader->read_keyboard();
    desk.send("event3", {up(KEY_F6), report()});
    EXPECT_TRUE(read_down(*reader, kF6));
}

TEST_F(EvdevReader, LeavesOutWhatTheSourceDoesNotOpen) {
    desk.plug("event3", {KEY_F6}, /*keyboard=*/false);
    auto reader = open_reader();
    EXPECT_EQ(reader->keyboards(), 0u);
    EXPECT_FALSE(read_down(*reader, kF6));
}

TEST_F(EvdevReader, FollowsKeyboardsPluggedInAndRemoved) {
    auto reader = open_reader();
    EXPECT_EQ(reader->keyboards(), 0u);

    desk.plug("event7", {KEY_LEFTSHIFT});
    desk.announce();
    EXPECT_TRUE(read_down(*reader, vk::kShift));
    EXPECT_EQ(reader->keyboards(), 1u);
    desk.send("event7", {down(KEY_F6), report()});
    EXPECT_TRUE(read_down(*reader, kF6));

    // Pulled out with keys held: they are no longer down.
    desk.unplug("event7");
    EXPECT_FALSE(read_down(*reader, kF6));
    EXPECT_FALSE(reader->is_down(vk::kShift));
    EXPECT_EQ(reader->keyboards(), 0u);

    // Gone from the list while its stream is still open.
    desk.plug("event8", {KEY_F6});
    desk.announce();
    EXPECT_TRUE(read_down(*reader, kF6));
    Desk::Plugged kept = desk.plugged.at("event8");
    desk.plugged.erase("event8");
    desk.announce();
    EXPECT_FALSE(read_down(*reader, kF6));
    EXPECT_EQ(reader->keyboards(), 0u);
    close(kept.write_end);
}

// Pulled out and plugged in again between two readings: the kernel gives
// the new device the number the old one left, so the same name is back in
// the list while the reader still holds the old one's ended stream.
TEST_F(EvdevReader, AKeyboardBackUnderItsOldNameIsOpenedAgain) {
    desk.plug("event7");
    auto reader = open_reader();
    EXPECT_EQ(reader->keyboards(), 1u);
    desk.unplug("event7");
    desk.announce();
    desk.plug("event7", {KEY_F6});
    desk.announce();
    EXPECT_TRUE(read_down(*reader, kF6)) << "the new device's held key";
    EXPECT_EQ(reader->keyboards(), 1u);
    desk.send("event7", {up(KEY_F6), report()});
    EXPECT_FALSE(read_down(*reader, kF6));
}

// After a gap in the events, what follows up to the next report is
// incomplete; the device's own state replaces it.
TEST_F(EvdevReader, AGapInTheEventsIsFilledFromTheDevice) {
    desk.plug("event3");
    auto reader = open_reader();
    reader->read_keyboard();
    desk.plugged.at("event3").keys.set(KEY_B);  // what the device holds after the gap
    desk.send("event3", {down(KEY_F6), report(), dropped(), up(KEY_F6), down(KEY_A), report()});
    reader->read_keyboard();
    EXPECT_TRUE(reader->is_down(kF6)) << "pressed before the gap";
    EXPECT_FALSE(reader->is_down(kA)) << "an event inside the gap";
    EXPECT_TRUE(reader->is_down(0x42)) << "down when the device was asked";
    reader->read_keyboard();
    EXPECT_FALSE(reader->is_down(kF6));
    EXPECT_TRUE(reader->is_down(0x42));
    desk.send("event3", {up(KEY_B), report()});
    EXPECT_FALSE(read_down(*reader, 0x42));
}

TEST_F(EvdevReader, WaitEndsOnAnEventAWakeOrAKeyboardArriving) {
    desk.plug("event3");
    auto reader = open_reader();
    EXPECT_FALSE(reader->wait_for_keys(1ms));
    EXPECT_FALSE(reader->wait_for_keys(-1ms));

    desk.send("event3", {down(KEY_F6), report()});
    EXPECT_TRUE(reader->wait_for_keys(std::chrono::hours(1)));
    EXPECT_TRUE(read_down(*reader, kF6));

    std::thread waker([&] { reader->wake(); });
    EXPECT_TRUE(reader->wait_for_keys(std::chrono::hours(1)));
    waker.join();
    EXPECT_FALSE(reader->wait_for_keys(0ms)) << "a wake ends one wait";

    desk.plug("event4");
    desk.announce();
    EXPECT_TRUE(reader->wait_for_keys(std::chrono::hours(1)));
}

// The program's own virtual devices, and devices without letters or a
// hotkey's mouse button, are never watched.
TEST(EvdevFilter, WatchesKeyboardsThatAreNotOurs) {
    KeyBits letters;
    letters.set(KEY_Q).set(KEY_A).set(KEY_Z);
    KeyBits buttons;
    buttons.set(BTN_LEFT).set(KEY_POWER);
    EXPECT_TRUE(reports_letters(letters));
    EXPECT_FALSE(reports_letters(buttons));
    EXPECT_FALSE(reports_letters(KeyBits().set(KEY_A)));
    // Mice are watched for the buttons a hotkey may be.
    EXPECT_TRUE(reports_hotkey_buttons(KeyBits().set(BTN_LEFT).set(BTN_MIDDLE)));
    EXPECT_TRUE(reports_hotkey_buttons(KeyBits().set(BTN_LEFT).set(BTN_RIGHT).set(BTN_SIDE)));
    EXPECT_TRUE(reports_hotkey_buttons(KeyBits().set(BTN_LEFT).set(BTN_EXTRA)));
    EXPECT_FALSE(reports_hotkey_buttons(KeyBits().set(BTN_LEFT).set(BTN_RIGHT)));
    EXPECT_FALSE(reports_hotkey_buttons(KeyBits().set(BTN_MIDDLE)));  // no pointer: a remote, say
    EXPECT_FALSE(reports_hotkey_buttons(letters));

    EXPECT_TRUE(made_by_us("Strikeloom virtual keyboard 412.1", BUS_VIRTUAL));
    EXPECT_TRUE(made_by_us("Strikeloom virtual mouse 412.2", BUS_VIRTUAL));
    EXPECT_FALSE(made_by_us("Strikeloom virtual keyboard 412.1", BUS_USB));
    EXPECT_FALSE(made_by_us("AT Translated Set 2 keyboard", BUS_I8042));
    EXPECT_FALSE(made_by_us("test-keyboard", BUS_VIRTUAL));
}

// An open of a new virtual device's node is what tells a run that the
// display server has taken it: the source must not open our own nodes even
// to look at them.
TEST(EvdevFilter, NeverOpensANodeThatSysfsShowsIsOurs) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("evdev-source-" + std::to_string(getpid()));
    fs::remove_all(top);
    const fs::path dev = top / "dev";
    const fs::path sysfs = top / "sys";
    fs::create_directories(dev);
    const auto make = [&](const std::string& node, const std::string& name, const std::string& bus) {
        std::ofstream(dev / node) << "";
        fs::create_directories(sysfs / node / "device" / "id");
        std::ofstream(sysfs / node / "device" / "name") << name << "\n";
        std::ofstream(sysfs / node / "device" / "id" / "bustype") << bus << "\n";
    };
    make("event1", "Strikeloom virtual keyboard 9.1", "0006");
    make("event2", "test-keyboard", "0006");

    auto source = open_device_source(dev.string(), sysfs.string());
    {
        kernel::OpenWatch watch(dev.string());
        ASSERT_TRUE(watch);
        EXPECT_EQ(source->open("event1"), nullptr);
        std::string why;
        EXPECT_FALSE(keyboard_readable(why, dev.string(), sysfs.string()));
        EXPECT_FALSE(watch.wait_for_open("event1", 0ms));
    }
    {
        // Someone else's is looked at (a plain file is no keyboard).
        kernel::OpenWatch watch(dev.string());
        EXPECT_EQ(source->open("event2"), nullptr);
        EXPECT_TRUE(watch.wait_for_open("event2", 0ms));
    }
    fs::remove_all(top);
}

// Which device the reason names when no keyboard can be read: the first
// keyboard by number that could not be opened, by the name sysfs shows,
// never a tablet or a mouse (which sysfs shows to anyone are no keyboards).
TEST(EvdevFilter, TheReasonNamesAKeyboard) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("evdev-reason-" + std::to_string(getpid()));
    fs::remove_all(top);
    const fs::path dev = top / "dev";
    const fs::path sysfs = top / "sys";
    fs::create_directories(dev);
    // The kernel's words, highest first, leading zero words left out.
    const auto caps = [](std::initializer_list<unsigned> keys) {
        constexpr unsigned kBits = sizeof(unsigned long) * 8;
        std::vector<unsigned long> words;
        for (const unsigned key : keys) {
            if (words.size() <= key / kBits) words.resize(key / kBits + 1);
            words[key / kBits] |= 1ul << (key % kBits);
        }
        std::string text;
        for (auto w = words.rbegin(); w != words.rend(); ++w) {
            char word[32];
            std::snprintf(word, sizeof word, "%lx", *w);
            text += (text.empty() ? "" : " ") + std::string(word);
        }
        return text;
    };
    // Each node a dangling link: opening it fails, as a closed device's open would.
    const auto make = [&](const std::string& node, const std::string& name, const std::string& keys) {
        fs::create_symlink(top / "gone" / node, dev / node);
        fs::create_directories(sysfs / node / "device" / "capabilities");
        fs::create_directories(sysfs / node / "device" / "id");
        std::ofstream(sysfs / node / "device" / "name") << name << "\n";
        std::ofstream(sysfs / node / "device" / "id" / "bustype") << "0011\n";
        std::ofstream(sysfs / node / "device" / "capabilities" / "key") << keys << "\n";
    };
    make("event1", "Wacom Intuos Pen", caps({BTN_TOOL_PEN, BTN_TOUCH, BTN_STYLUS}));
    make("event2", "Logitech USB Optical Mouse", caps({BTN_LEFT, BTN_RIGHT}));
    make("event10", "Second keyboard", caps({KEY_Q, KEY_A, KEY_Z, KEY_F6}));
    make("event3", "AT Translated Set 2 keyboard", caps({KEY_ESC, KEY_Q, KEY_A, KEY_Z, KEY_F6}));

    std::string why;
    EXPECT_FALSE(keyboard_readable(why, dev.string(), sysfs.string()));
    EXPECT_EQ(why, "cannot open the keyboard " + (dev / "event3").string() +
                       " (AT Translated Set 2 keyboard): No such file or directory");

    // Without keyboards, only other devices: nothing to name.
    fs::remove(dev / "event3");
    fs::remove(dev / "event10");
    EXPECT_FALSE(keyboard_readable(why, dev.string(), sysfs.string()));
    EXPECT_EQ(why, "no keyboard in " + dev.string());
    fs::remove_all(top);
}

}  // namespace
}  // namespace strikeloom::kernel
