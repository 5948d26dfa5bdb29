#include "hotkey/hotkey_decision.h"

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

constexpr HotkeyAction N = HotkeyAction::None, A = HotkeyAction::Arm, Go = HotkeyAction::Start, St = HotkeyAction::Stop;

// Every reading, in both modes: what the combination, its reading before,
// the run and the arming make of it.
TEST(HotkeyDecision, EveryReadingInBothModes) {
    struct Row {
        bool hold, pressed, previous, running, armed;
        HotkeyAction want;
    };
    const Row rows[] = {
        // Disarmed: only a reading with the combination up arms it, whatever else holds.
        {false, false, false, false, false, A},
        {false, false, true, true, false, A},
        {true, false, false, true, false, A},
        {false, true, false, false, false, N},
        {true, true, false, false, false, N},
        // Toggle: one action per press, on its first reading.
        {false, true, false, false, true, Go},
        {false, true, false, true, true, St},
        {false, true, true, false, true, N},
        {false, true, true, true, true, N},
        {false, false, true, true, true, N},
        {false, false, false, true, true, N},
        // Hold: runs exactly while the combination is down.
        {true, true, false, false, true, Go},
        {true, true, true, false, true, Go},  // a refused start is tried again
        {true, true, true, true, true, N},
        {true, false, true, true, true, St},
        {true, false, false, true, true, St},
        {true, false, false, false, true, N},
    };
    for (const Row& r : rows) {
        const HotkeyReading reading{r.hold, false, r.pressed, r.previous, r.running, r.armed};
        EXPECT_EQ(decide_hotkey(reading), r.want) << "hold " << r.hold << ", pressed " << r.pressed << ", previous "
                                                  << r.previous << ", running " << r.running << ", armed " << r.armed;
        HotkeyReading capturing = reading;
        capturing.capturing = true;
        EXPECT_EQ(decide_hotkey(capturing), N) << "a capture silences every reading";
    }
}

}  // namespace
}  // namespace strikeloom
