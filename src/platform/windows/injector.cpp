#include "platform/windows/injector.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/common/no_input.h"
#include "platform/windows/input_records.h"
#include "platform/windows/interception.h"
#include "platform/windows/key_entries.h"

namespace strikeloom::windows_input {
namespace {

// One SendInput call per press and per release, so Shift and its letter
// arrive as one batch that no other input can split.
class SendInputInjector final : public Injector, public InputGate::Member {
public:
    SendInputInjector(std::shared_ptr<InputGate> gate, std::vector<INPUT> press, std::vector<INPUT> release,
                      KeySet held_keys)
        : gate_(std::move(gate)), press_(std::move(press)), release_(std::move(release)), held_(held_keys) {
        gate_->join(*this);
    }
    ~SendInputInjector() override {
        gate_->leave(*this);
        if (held_.down()) send(release_);
    }
    SendInputInjector(const SendInputInjector&) = delete;
    SendInputInjector& operator=(const SendInputInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            send(press_);
            held_.pressed();
        });
    }
    void release() override {
        gate_->pass([&] {
            send(release_);
            held_.released(HeldInput::Clock::now());
        });
    }
    // Points are in virtual-screen coordinates, whose origin is the
    // primary monitor's top-left corner.
    bool move_to(const ScreenPoint& point) override {
        gate_->pass([&] { SetCursorPos(static_cast<int>(point.x), static_cast<int>(point.y)); });
        return true;
    }

    void release_held() override {
        if (held_.down()) send(release_);
        held_.released(HeldInput::Clock::now());
    }
    void add_held_keys(KeySet& keys, HeldInput::Clock::time_point now) const override { held_.add_keys(keys, now); }

private:
    void send(std::vector<INPUT>& records) {
        SendInput(static_cast<UINT>(records.size()), records.data(), sizeof(INPUT));
    }

    std::shared_ptr<InputGate> gate_;
    std::vector<INPUT> press_;
    std::vector<INPUT> release_;
    HeldInput held_;  // guarded by the gate
};

// Keys through the driver, one stroke per call, to the keyboard device that
// first accepts one; the search starts again at the next stroke while none
// has, and in every new run.
class DriverInjector final : public Injector, public InputGate::Member {
public:
    DriverInjector(std::shared_ptr<InputGate> gate, std::unique_ptr<DriverContext> context, const KeyEntries& entries)
        : gate_(std::move(gate)),
          context_(std::move(context)),
          press_(strokes(entries.press, false)),
          release_(strokes(entries.release, true)),
          held_(entries.held) {
        gate_->join(*this);
    }
    ~DriverInjector() override {
        gate_->leave(*this);
        if (held_.down()) send(release_);
    }
    DriverInjector(const DriverInjector&) = delete;
    DriverInjector& operator=(const DriverInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            send(press_);
            held_.pressed();
        });
    }
    void release() override {
        gate_->pass([&] {
            send(release_);
            held_.released(HeldInput::Clock::now());
        });
    }
    void release_held() override {
        if (held_.down()) send(release_);
        held_.released(HeldInput::Clock::now());
    }
    void add_held_keys(KeySet& keys, HeldInput::Clock::time_point now) const override { held_.add_keys(keys, now); }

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

    std::shared_ptr<InputGate> gate_;
    std::unique_ptr<DriverContext> context_;
    const std::vector<DriverKeyStroke> press_;
    const std::vector<DriverKeyStroke> release_;
    int device_ = 0;  // 0 until a keyboard has accepted a stroke
    HeldInput held_;  // guarded by the gate
};

}  // namespace

BuiltInjector build_injector(const std::shared_ptr<InputGate>& gate, const InjectorRequest& request) {
    if (!request.key) {
        if (gate->closed()) return {std::make_unique<no_input::NoInjector>(), InputPath::Normal};
        return {std::make_unique<SendInputInjector>(gate, std::vector<INPUT>{mouse_record(request.button, true)},
                                                    std::vector<INPUT>{mouse_record(request.button, false)}, KeySet{}),
                InputPath::Normal};
    }
    if (gate->closed()) return {std::make_unique<no_input::NoInjector>(), InputPath::DriverMissing};
    const KeyEntries entries = key_entries(request.key_vk, request.upper);
    if (auto context = DriverContext::open()) {
        return {std::make_unique<DriverInjector>(gate, std::move(context), entries), InputPath::Kernel};
    }
    return {std::make_unique<SendInputInjector>(gate, key_records(entries.press, false),
                                                key_records(entries.release, true), entries.held),
            InputPath::DriverMissing};
}

}  // namespace strikeloom::windows_input
