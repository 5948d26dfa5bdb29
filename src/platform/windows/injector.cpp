#include "platform/windows/injector.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/common/no_input.h"
#include "platform/windows/input_records.h"
#include "platform/windows/interception.h"
#include "platform/windows/key_entries.h"

namespace strikeloom::windows {
namespace {

// What a run's injector does on Windows, whichever way its input goes: every
// press and release passes the gate, and what a press holds is known to it
// and let go of on the way out. `Way` sends the press and the release.
template <class Way>
class GatedInjector final : public Injector, public common::InputGate::Member {
public:
    GatedInjector(std::shared_ptr<common::InputGate> gate, Way way, KeySet held_keys)
        : gate_(std::move(gate)), way_(std::move(way)), held_(held_keys) {
        gate_->join(*this);
    }
    ~GatedInjector() override {
        gate_->leave(*this);
        if (held_.down()) way_.release();
    }
    GatedInjector(const GatedInjector&) = delete;
    GatedInjector& operator=(const GatedInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            way_.press();
            held_.pressed();
        });
    }
    void release() override {
        gate_->pass([&] {
            way_.release();
            held_.released(common::HeldInput::Clock::now());
        });
    }
    // Points are in virtual-screen coordinates, whose origin is the
    // primary monitor's top-left corner.
    bool move_to(const ScreenPoint& point) override {
        gate_->pass([&] { SetCursorPos(static_cast<int>(point.x), static_cast<int>(point.y)); });
        return true;
    }

    void release_held() override {
        if (held_.down()) way_.release();
        held_.released(common::HeldInput::Clock::now());
    }
    void add_held_keys(KeySet& keys, common::HeldInput::Clock::time_point now) const override {
        held_.add_keys(keys, now);
    }

private:
    std::shared_ptr<common::InputGate> gate_;
    Way way_;                 // guarded by the gate
    common::HeldInput held_;  // guarded by the gate
};

// One SendInput call per press and per release, so Shift and its letter
// arrive as one batch that no other input can split.
class SendInputWay {
public:
    SendInputWay(std::vector<INPUT> press, std::vector<INPUT> release)
        : press_(std::move(press)), release_(std::move(release)) {}
    void press() { send(press_); }
    void release() { send(release_); }

private:
    static void send(std::vector<INPUT>& records) {
        SendInput(static_cast<UINT>(records.size()), records.data(), sizeof(INPUT));
    }
    std::vector<INPUT> press_;
    std::vector<INPUT> release_;
};

// Keys through the driver, one stroke per call, to the keyboard device that
// first accepts one; the search starts again at the next stroke while none
// has, and in every new run.
class DriverWay {
public:
    DriverWay(std::unique_ptr<DriverContext> context, const KeyEntries& entries)
        : context_(std::move(context)),
          press_(strokes(entries.press, false)),
          release_(strokes(entries.release, true)) {}
    void press() { send(press_); }
    void release() { send(release_); }

private:
    static std::vector<DriverKeyStroke> strokes(const std::vector<KeyEntry>& entries, bool up) {
        std::vector<DriverKeyStroke> out;
        for (const KeyEntry& e : entries) {
            const auto state = static_cast<std::uint16_t>((up ? 1U : 0U) | (e.extended ? 2U : 0U));
            out.push_back({e.scan, state, 0});
        }
        return out;
    }
    void send(const std::vector<DriverKeyStroke>& strokes) {
        for (const DriverKeyStroke& stroke : strokes) {
            if (device_ != 0) {
                context_->send(device_, stroke);
                continue;
            }
            for (int d = kFirstKeyboard; d <= kLastKeyboard; ++d) {
                if (context_->send(d, stroke)) {
                    device_ = d;
                    break;
                }
            }
        }
    }

    std::unique_ptr<DriverContext> context_;
    std::vector<DriverKeyStroke> press_;
    std::vector<DriverKeyStroke> release_;
    int device_ = 0;  // 0 until a keyboard has accepted a stroke
};

using SendInputInjector = GatedInjector<SendInputWay>;
using DriverInjector = GatedInjector<DriverWay>;

}  // namespace

BuiltInjector build_injector(const std::shared_ptr<common::InputGate>& gate, const InjectorRequest& request) {
    if (!request.key) {
        if (gate->closed()) return {std::make_unique<common::NoInjector>(), InputPath::Normal};
        SendInputWay clicks({mouse_record(request.button, true)}, {mouse_record(request.button, false)});
        return {std::make_unique<SendInputInjector>(gate, std::move(clicks), KeySet{}), InputPath::Normal};
    }
    if (gate->closed()) return {std::make_unique<common::NoInjector>(), InputPath::DriverMissing};
    const KeyEntries entries = key_entries(request.key_vk, request.upper);
    if (auto context = DriverContext::open()) {
        return {std::make_unique<DriverInjector>(gate, DriverWay(std::move(context), entries), entries.held),
                InputPath::Kernel};
    }
    SendInputWay keys(key_records(entries.press, false), key_records(entries.release, true));
    return {std::make_unique<SendInputInjector>(gate, std::move(keys), entries.held), InputPath::DriverMissing};
}

}  // namespace strikeloom::windows
