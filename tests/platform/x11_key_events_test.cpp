// The key reader on raw key events against a real X server: it sees a tap
// that is over before it reads, wakes for key events and wake() only, and
// drives the hotkey watcher without polling.
#include <thread>

#include <X11/keysym.h>

#include "platform/x11/key_state.h"
#include "x11_engine_fixture.h"

// After gtest's headers (in the fixture's): Xlib's macros clash with their names.
#include "platform/x11/connection.h"

namespace strikeloom {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

constexpr std::uint32_t kF10 = 0x79;

class X11KeyEvents : public testing::X11EngineTest {
protected:
    // Down and up in one batch: both reach the server before anyone reads.
    void tap(KeySym sym) {
        const auto code = XKeysymToKeycode(control, sym);
        XTestFakeKeyEvent(control, code, True, CurrentTime);
        XTestFakeKeyEvent(control, code, False, CurrentTime);
        XSync(control, False);
    }
    void wiggle_pointer(int times) {
        for (int i = 0; i < times; ++i) XTestFakeMotionEvent(control, 0, 100 + i % 50, 100 + i % 30, CurrentTime);
        XSync(control, False);
    }
    bool running() { return engine->status().running; }
};

// XSync on the test's connection returns after the server has handled its
// requests, and so after it has written their events to the reader's socket:
// a wait of no time then sees exactly what they caused.
TEST_F(X11KeyEvents, TheReaderWakesForKeyEventsAndWakeOnly) {
    auto reader = x11::open_key_reader(x11::Connection::open());
    EXPECT_FALSE(reader->wait_for_keys(0ns)) << "nothing happened yet";
    wiggle_pointer(50);
    EXPECT_FALSE(reader->wait_for_keys(0ns)) << "the pointer is no key";

    reader->wake();
    EXPECT_TRUE(reader->wait_for_keys(0ns)) << "a wake before the wait ends it";
    EXPECT_FALSE(reader->wait_for_keys(0ns)) << "once";
    std::thread waker([&] { reader->wake(); });
    EXPECT_TRUE(reader->wait_for_keys(Nanos::max())) << "a wake from another thread ends a wait without limit";
    waker.join();

    tap(XK_F10);
    EXPECT_TRUE(reader->wait_for_keys(Nanos::max()));
    reader->read_keyboard();
    EXPECT_TRUE(reader->is_down(kF10)) << "the tap's press is read first";
    EXPECT_TRUE(reader->wait_for_keys(0ns)) << "its release is still to be read";
    reader->read_keyboard();
    EXPECT_FALSE(reader->is_down(kF10));
    EXPECT_FALSE(reader->wait_for_keys(0ns));
    reader->read_keyboard();
    EXPECT_FALSE(reader->is_down(kF10)) << "a reading without events keeps the state";
}

// A tap shorter than any poll: each one toggles the run, once.
TEST_F(X11KeyEvents, ATapThatIsOverBeforeTheWatcherWakesTogglesOnce) {
    Config c = quiet_config();
    c.rate = 20;
    c.hotkeyVk = kF10;
    engine->apply_config(c);
    settle();
    tap(XK_F10);
    ASSERT_TRUE(eventually([&] { return running(); }));
    settle();
    EXPECT_TRUE(running()) << "the tap's release toggled it again";
    tap(XK_F10);
    ASSERT_TRUE(eventually([&] { return !running(); }));
    settle();
    EXPECT_FALSE(running());

    // Held for about a millisecond, as a quick finger does.
    const auto code = XKeysymToKeycode(control, XK_F10);
    XTestFakeKeyEvent(control, code, True, CurrentTime);
    XFlush(control);
    std::this_thread::sleep_for(1ms);
    XTestFakeKeyEvent(control, code, False, CurrentTime);
    XSync(control, False);
    ASSERT_TRUE(eventually([&] { return running(); }));
    engine->stop();
}

// The watcher's waits end on key events: pointer traffic, however much,
// wakes it not once. A press of the hotkey wakes it once for the event and
// once more for the run it started (the engine wakes it when a run starts,
// for hold mode); the 300 motions before the press would add 300, and a
// watcher that polls would add one per poll, a few dozen here. Two more
// wakes are allowed for what a loaded machine may split in two (a CI run
// once counted 3).
TEST_F(X11KeyEvents, TheWatcherSleepsThroughEverythingButKeys) {
    Config c = quiet_config();
    c.rate = 20;
    c.hotkeyVk = kF10;
    engine->apply_config(c);
    settle();
    const std::uint64_t before = watcher->polls();
    wiggle_pointer(300);
    key(XK_F10, true);
    ASSERT_TRUE(eventually([&] { return running(); }));
    // The run's clicks are no keys either; a watcher that polled would have
    // woken a few dozen times meanwhile.
    ASSERT_TRUE(eventually([&] { return engine->status().count >= 4; }));
    EXPECT_LE(watcher->polls() - before, 4u);
    key(XK_F10, false);
    engine->stop();
}

}  // namespace
}  // namespace strikeloom
