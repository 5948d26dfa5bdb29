// The input gate: after close_and_release() nothing passes, and what a live
// member held was released exactly once, even while another thread presses.
#include "platform/common/input_gate.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

// Counts what passed, like a device would.
class CountingMember final : public common::InputGate::Member {
public:
    int down = 0;         // presses minus releases that reached the device
    int after_close = 0;  // anything that reached it after its release
    int releases_held = 0;
    bool gone = false;
    void release_held() override {
        ++releases_held;
        down = 0;
        gone = true;
    }
    void add_held_keys(KeySet&, common::HeldInput::Clock::time_point) const override {}
};

TEST(InputGate, NothingPassesAfterTheReleaseAndNothingStaysDown) {
    for (int round = 0; round < 50; ++round) {
        common::InputGate gate;
        CountingMember member;
        gate.join(member);
        std::atomic<bool> go{false};
        std::thread presser([&] {
            while (!go.load()) {
            }
            for (int i = 0; i < 2000; ++i) {
                gate.pass([&] {
                    if (member.gone) ++member.after_close;
                    ++member.down;
                });
                gate.pass([&] {
                    if (member.gone) ++member.after_close;
                    --member.down;
                });
                if (i == 1000) gate.pass([&] { ++member.down; });  // left held
            }
        });
        go = true;
        gate.close_and_release();
        presser.join();
        gate.leave(member);
        EXPECT_EQ(member.after_close, 0);
        EXPECT_EQ(member.releases_held, 1);
        EXPECT_TRUE(gate.closed());
    }
}

// A run's keys count as held from its press to a little after its release,
// while a display server may still show them down.
TEST(HeldInput, KeysFromThePressToShortlyAfterTheRelease) {
    using namespace std::chrono_literals;
    KeySet shift_a;
    shift_a.add(0x10);
    shift_a.add(0x41);
    common::HeldInput held(shift_a);
    const common::HeldInput::Clock::time_point t0{};
    auto keys_at = [&](common::HeldInput::Clock::duration at) {
        KeySet keys;
        held.add_keys(keys, t0 + at);
        return keys;
    };
    EXPECT_TRUE(keys_at(0ms).empty());
    held.pressed();
    EXPECT_TRUE(held.down());
    EXPECT_TRUE(keys_at(5ms).contains(0x10));
    EXPECT_TRUE(keys_at(5ms).contains(0x41));
    held.released(t0 + 10ms);
    EXPECT_FALSE(held.down());
    EXPECT_TRUE(keys_at(10ms + common::HeldInput::kAfterRelease - 1ns).contains(0x10));
    EXPECT_TRUE(keys_at(10ms + common::HeldInput::kAfterRelease).empty());
    EXPECT_EQ(common::HeldInput::kAfterRelease, 100ms);

    common::HeldInput button{KeySet{}};  // a mouse run holds no key
    button.pressed();
    KeySet none;
    button.add_keys(none, t0);
    EXPECT_TRUE(none.empty());
}

TEST(InputGate, AMemberThatLeftIsNotReleased) {
    common::InputGate gate;
    CountingMember stays, leaves;
    gate.join(stays);
    gate.join(leaves);
    gate.leave(leaves);
    gate.close_and_release();
    gate.close_and_release();  // a second close does nothing
    EXPECT_EQ(stays.releases_held, 1);
    EXPECT_EQ(leaves.releases_held, 0);
    bool passed = false;
    gate.pass([&] { passed = true; });
    EXPECT_FALSE(passed);
}

}  // namespace
}  // namespace strikeloom
