// Runs of the engine on the Windows backend, counted at a Win32 window of
// the test's own under Wine on a private X server. Wine passes input only
// among its own windows and reads keys only while one of them has the
// focus, so the listener window is kept in front with the focus; its timers
// wake about 0.6 ms late, which only makes the cadence coarser. Wine turns
// a key sent by scan code alone into a key message without a virtual key
// (Windows maps the scan code through the layout), so the keys are counted
// by scan code, not by the characters they type.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "config/config_json.h"
#include "engine/engine.h"
#include "hotkey/hotkey_watcher.h"
#include "platform/backends.h"
#include "platform/windows/input_records.h"
#include "platform/windows/key_entries.h"
#include "support/engine_fixture.h"
#include "support/listener_window.h"
#include "support/poll_counting.h"

namespace strikeloom::testing {
namespace {

using windows::KeyEntry;

// The scan codes of the US layout that Wine maps by default.
constexpr std::uint32_t kScanA = 0x1E;
constexpr std::uint32_t kScanShift = 0x2A;
constexpr std::uint32_t kExtended = 0x100;

TEST(WindowsKeyEntries, ShiftAroundUpperCaseLettersOnly) {
    struct Case {
        std::uint32_t vk;
        bool upper;
        std::vector<KeyEntry> press;
        std::vector<KeyEntry> release;
    };
    const Case cases[] = {
        {0x41, true, {{kScanShift, false}, {kScanA, false}}, {{kScanA, false}, {kScanShift, false}}},
        {0x41, false, {{kScanA, false}}, {{kScanA, false}}},
        {0x31, true, {{0x02, false}}, {{0x02, false}}},  // the digit 1: no Shift
        {0x27, false, {{0x4D, true}}, {{0x4D, true}}},   // Right arrow: extended
        {0x10041, true, {{kScanShift, false}, {kScanA, false}}, {{kScanA, false}, {kScanShift, false}}},  // low 16 bits
    };
    for (const Case& c : cases) {
        const auto entries = windows::key_entries(c.vk, c.upper);
        EXPECT_EQ(entries.press, c.press) << c.vk;
        EXPECT_EQ(entries.release, c.release) << c.vk;
    }
}

TEST(WindowsKeyEntries, ExtendedKeysAreTheTablesOnes) {
    for (std::uint32_t vk = 1; vk < 0x100; ++vk) {
        const bool expected = (vk >= 0x21 && vk <= 0x28) || vk == 0x2C || vk == 0x2D || vk == 0x2E || vk == 0x6F ||
                              vk == 0x90 || vk == 0xA3 || vk == 0xA5;
        EXPECT_EQ(windows::is_extended(vk), expected) << vk;
    }
}

TEST(WindowsInputRecords, FlagsOfButtonsAndKeys) {
    struct Button {
        MouseButton button;
        DWORD down;
        DWORD up;
    };
    for (const Button& b : {Button{MouseButton::Left, 0x0002, 0x0004}, Button{MouseButton::Right, 0x0008, 0x0010},
                            Button{MouseButton::Middle, 0x0020, 0x0040}}) {
        const INPUT down = windows::mouse_record(b.button, true);
        const INPUT up = windows::mouse_record(b.button, false);
        EXPECT_EQ(down.type, static_cast<DWORD>(INPUT_MOUSE));
        EXPECT_EQ(down.mi.dwFlags, b.down);
        EXPECT_EQ(up.mi.dwFlags, b.up);
        EXPECT_EQ(down.mi.dx, 0);
        EXPECT_EQ(down.mi.dy, 0);
    }
    const auto press = windows::key_records({{0x4D, true}}, false);
    const auto release = windows::key_records({{0x4D, true}}, true);
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].type, static_cast<DWORD>(INPUT_KEYBOARD));
    EXPECT_EQ(press[0].ki.wVk, 0);
    EXPECT_EQ(press[0].ki.wScan, 0x4D);
    EXPECT_EQ(press[0].ki.dwFlags, 0x0009u);
    EXPECT_EQ(release[0].ki.dwFlags, 0x000Bu);
    EXPECT_EQ(windows::key_records({{kScanA, false}}, true)[0].ki.dwFlags, 0x000Au);
    EXPECT_EQ(sizeof(INPUT), 40u);
}

class WindowsInput : public ::testing::Test {
protected:
    void SetUp() override {
        BackendChoice choice = open_backend("");
        ASSERT_TRUE(choice.platform) << choice.error;
        ASSERT_EQ(choice.name, "windows");
        backend = choice.platform;
        watcher = std::make_unique<PollCounting>(backend);
        engine = Engine::create(watcher->platform());
        ASSERT_TRUE(engine);
        // The hotkey watcher beside the engine, as the programs start it.
        ASSERT_TRUE(HotkeyWatcher::launch(engine));
        Config quiet;
        quiet.hotkeyVk = 0;
        engine->apply_config(quiet);
        SetCursorPos(300, 250);  // inside the listener
        ASSERT_TRUE(listener.focus());
        listener.clear();
    }
    void TearDown() override {
        if (engine) {
            Config quiet;
            quiet.hotkeyVk = 0;
            engine->apply_config(quiet);
            engine->stop();
            EXPECT_TRUE(workers_ended(*engine));
        }
    }

    static Config quiet_config() {
        Config c;
        c.hotkeyVk = 0;
        c.cpsOffsetEnabled = false;
        return c;
    }
    Status run_to_end(const Config& c) {
        engine->apply_config(c);
        engine->start();
        EXPECT_TRUE(within(std::chrono::seconds(60), [&] { return !engine->status().running; }));
        EXPECT_TRUE(workers_ended(*engine));
        return engine->status();
    }

    // Until the watcher has seen the combination released once since the
    // last configuration.
    void settle() { watcher->wait_for_a_fresh_poll(); }

    ListenerWindow listener;
    std::shared_ptr<Platform> backend;
    std::unique_ptr<PollCounting> watcher;
    std::shared_ptr<Engine> engine;
};

TEST_F(WindowsInput, ClickLimitOfEachButtonDeliversExactlyThatMany) {
    struct Case {
        const char* button;
        UINT down;
        UINT up;
    };
    for (const Case& k : {Case{"left", WM_LBUTTONDOWN, WM_LBUTTONUP}, Case{"right", WM_RBUTTONDOWN, WM_RBUTTONUP},
                          Case{"middle", WM_MBUTTONDOWN, WM_MBUTTONUP}}) {
        listener.clear();
        Config c = quiet_config();
        c.rate = 100;
        c.button = choice_named<ClickButton>(k.button);
        c.clickLimit = 25;
        // Spaced beyond the double-click time, so no press is read as the
        // second of a pair: slow enough for that is 2 a second; instead
        // every press counts, plain or double.
        const Status s = run_to_end(c);
        EXPECT_EQ(s.count, 25u) << k.button;
        EXPECT_EQ(s.message, "Reached 25 clicks");
        ASSERT_TRUE(listener.wait_until([&](const ListenerWindow::Counts& n) {
            return n.messages.contains(k.up) && n.messages.at(k.up) >= 25;
        })) << k.button;
        const auto n = listener.counts();
        const auto get = [&](UINT m) { return n.messages.contains(m) ? n.messages.at(m) : 0; };
        EXPECT_EQ(get(k.down) + get(k.down + 2), 25) << k.button << ": presses, plain and double";
        EXPECT_EQ(get(k.up), 25) << k.button;
        EXPECT_EQ(n.messages.size(), k.down + 2 <= WM_MBUTTONDBLCLK && get(k.down + 2) != 0 ? 3u : 2u) << k.button;
    }
}

TEST_F(WindowsInput, DoubleClicksArriveAsDoubleClicks) {
    Config c = quiet_config();
    c.rate = 2;  // each pair apart from the next beyond the double-click time
    c.clickType = ClickType::Double;
    c.clickLimit = 3;
    EXPECT_EQ(run_to_end(c).count, 3u);
    ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) {
        return n.messages.contains(WM_LBUTTONUP) && n.messages.at(WM_LBUTTONUP) >= 6;
    }));
    const auto n = listener.counts();
    EXPECT_EQ(n.messages.at(WM_LBUTTONDOWN), 3);
    EXPECT_EQ(n.messages.at(WM_LBUTTONDBLCLK), 3);
}

TEST_F(WindowsInput, UpperCaseKeyRunsAt100And1000PerSecond) {
    for (const double rate : {100.0, 1000.0}) {
        listener.clear();
        Config c = quiet_config();
        c.inputType = InputType::Keyboard;
        c.keyVk = 0x41;
        c.keyUpper = true;
        c.dutyCycle = 10;  // the natural hold of 35 ms and more would cap the rate
        c.rate = rate;
        c.clickLimit = 200;
        engine->apply_config(c);
        engine->start();
        EXPECT_TRUE(within(std::chrono::seconds(60), [&] { return !engine->status().running; }));
        EXPECT_TRUE(workers_ended(*engine));
        const Status s = engine->status();
        EXPECT_EQ(s.count, 200u);
        EXPECT_EQ(s.message, "Reached 200 clicks");
        ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) {
            return n.key_ups.contains(kScanShift) && n.key_ups.at(kScanShift) >= 200;
        })) << rate;
        const auto n = listener.counts();
        // Shift down, A down, A up, Shift up, for every click.
        ASSERT_EQ(n.keys.size(), 800u) << rate;
        for (std::size_t i = 0; i < n.keys.size(); i += 4) {
            EXPECT_EQ(n.keys[i], (ListenerWindow::Key{true, kScanShift})) << rate << " " << i;
            EXPECT_EQ(n.keys[i + 1], (ListenerWindow::Key{true, kScanA})) << rate << " " << i;
            EXPECT_EQ(n.keys[i + 2], (ListenerWindow::Key{false, kScanA})) << rate << " " << i;
            EXPECT_EQ(n.keys[i + 3], (ListenerWindow::Key{false, kScanShift})) << rate << " " << i;
        }
        EXPECT_EQ(n.key_downs.at(kScanA), 200) << rate;
        EXPECT_EQ(n.key_ups.at(kScanA), 200) << rate;
        EXPECT_EQ(n.key_downs.at(kScanShift), 200) << rate;
        std::printf("[ figure ] %.0f keys/s asked: %.1f keys/s made (run of 200 under Wine)\n", rate, s.actualCps);
    }
}

TEST_F(WindowsInput, KeyRunsWithoutTheDriverSaySo) {
    Config c = quiet_config();
    c.inputType = InputType::Keyboard;
    c.keyVk = 0x27;  // Right arrow: an extended key
    c.rate = 20;
    c.clickLimit = 2;
    engine->apply_config(c);
    engine->start();
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return engine->status().count >= 1; }));
    EXPECT_EQ(engine->status().message, "Clicking (SendInput — install Interception driver)");
    EXPECT_TRUE(within(std::chrono::seconds(60), [&] { return !engine->status().running; }));
    ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) {
        return n.key_ups.contains(0x4D | kExtended) && n.key_ups.at(0x4D | kExtended) >= 2;
    }));
    EXPECT_EQ(listener.counts().key_downs.at(0x4D | kExtended), 2);
    EXPECT_FALSE(backend->report().kernel_input);
    EXPECT_TRUE(backend->report().hotkey);
    EXPECT_TRUE(backend->report().failsafes);
}

TEST_F(WindowsInput, ReleaseHeldInputLetsGoOfAHeldButton) {
    Config c = quiet_config();
    c.rate = 1;
    c.unit = RateUnit::Minute;
    c.dutyCycle = 90;  // held 54 s: a release within the limit comes from release_held_input
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(
        listener.wait_until([](const ListenerWindow::Counts& n) { return n.messages.contains(WM_LBUTTONDOWN); }));
    backend->release_held_input();
    EXPECT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) { return n.messages.contains(WM_LBUTTONUP); }));
    EXPECT_TRUE(within(std::chrono::seconds(5), [] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }));
}

void send_key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0U;
    SendInput(1, &in, sizeof in);
}

// Held 60 ms, a quick tap of a real keyboard. Wine answers GetAsyncKeyState
// from a copy of the key states that it renews every 50 ms while a key
// reads as up, so under Wine a tap shorter than that can go unseen (on
// Windows the state is read live).
void tap(WORD vk) {
    const auto down_at = std::chrono::steady_clock::now();
    send_key(vk, false);
    while (std::chrono::steady_clock::now() - down_at < std::chrono::milliseconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    send_key(vk, true);
}

TEST_F(WindowsInput, HotkeyStartsAndStopsWithAWineWindowFocused) {
    Config c = quiet_config();
    c.hotkeyVk = VK_F7;
    c.rate = 20;
    engine->apply_config(c);
    settle();
    tap(VK_F7);
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return engine->status().running; }));
    settle();  // the release seen before the next press
    tap(VK_F7);
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return !engine->status().running; }));
    EXPECT_EQ(engine->status().message, "Stopped");
}

// The hotkey watcher leaves out what the run itself holds: the Shift around
// an upper-case letter is among the held keys while the letter is down.
// (Wine files a key sent by scan code alone under no virtual key, so under
// Wine the run's Shift would not even show in GetAsyncKeyState.)
TEST_F(WindowsInput, AnUpperCaseRunsShiftCountsAsItsOwn) {
    Config c = quiet_config();
    c.inputType = InputType::Keyboard;
    c.keyVk = 0x41;
    c.keyUpper = true;
    c.rate = 2;
    c.dutyCycle = 90;  // held 0.45 s
    engine->apply_config(c);
    engine->start();
    ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) { return n.key_downs.contains(kScanA); }));
    const KeySet held = backend->input().held_keys();
    EXPECT_TRUE(held.contains(0x10));
    EXPECT_TRUE(held.contains(0x41));
    engine->stop();
    EXPECT_TRUE(workers_ended(*engine));
    ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) { return n.key_ups.contains(kScanShift); }));
}

// Moves the cursor from another Wine process, as the user's mouse would.
void move_cursor_elsewhere(int x, int y) {
    std::wstring line = L"\"" STRIKELOOM_CURSOR_MOVER L"\" " + std::to_wstring(x) + L" " + std::to_wstring(y);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_NE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi), 0);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
}

// Each point lies in one zone alone: a pass reads the cursor once for each
// failsafe, and a move between the two reads may be seen by the second only.
TEST_F(WindowsInput, FailsafesSeeTheCursorMovedByAnotherProcess) {
    struct Case {
        bool corner;
        bool edge;
        POINT at;
        const char* message;
    };
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    for (const Case& k : {Case{true, true, {5, 5}, "Failsafe: cursor in corner"},
                          Case{true, false, {w - 8, h - 8}, "Failsafe: cursor in corner"},
                          Case{false, true, {w / 2, h - 2}, "Failsafe: cursor at edge"},
                          Case{false, true, {2, h / 2}, "Failsafe: cursor at edge"}}) {
        SetCursorPos(300, 250);
        Config c = quiet_config();
        c.rate = 50;
        c.failsafeCorner = k.corner;
        c.failsafeEdge = k.edge;
        engine->apply_config(c);
        engine->start();
        ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return engine->status().count >= 2; }));
        move_cursor_elsewhere(k.at.x, k.at.y);
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return !engine->status().running; })) << k.message;
        EXPECT_EQ(engine->status().message, k.message);
        EXPECT_TRUE(workers_ended(*engine));
    }
}

TEST_F(WindowsInput, ClicksAtPointsLandThere) {
    Config c = quiet_config();
    c.rate = 20;
    c.clickAt = ClickAt::Points;
    c.points = {{150, 150}, {450, 350}};
    c.clickLimit = 2;
    EXPECT_EQ(run_to_end(c).count, 2u);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 450);
    EXPECT_EQ(p.y, 350);
    ASSERT_TRUE(listener.wait_until([](const ListenerWindow::Counts& n) {
        return n.messages.contains(WM_LBUTTONUP) && n.messages.at(WM_LBUTTONUP) >= 2;
    }));
}

}  // namespace
}  // namespace strikeloom::testing
