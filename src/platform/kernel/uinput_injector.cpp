#include "platform/kernel/uinput_injector.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/common/key_strokes.h"
#include "platform/common/no_input.h"
#include "platform/kernel/evdev_codes.h"

namespace strikeloom::kernel {
namespace {

// The display server reads a device's events some time after they were
// written, and the kernel drops what it has not read yet once the device is
// destroyed. A run's device that is not given back to the backend's kept
// devices therefore outlives its last event by this much, so the last click
// is not lost. (On the way out of the process the device goes at once: the
// kernel and the server then lift what it held.)
constexpr std::chrono::milliseconds kDrainGrace{50};

class DeviceInjector final : public Injector, public common::InputGate::Member {
public:
    DeviceInjector(std::shared_ptr<common::InputGate> gate, UinputDevice device, const RunCodes& codes,
                   std::shared_ptr<SpareDevices> spares, Recode recode)
        : gate_(std::move(gate)),
          spares_(std::move(spares)),
          device_(std::move(device)),
          recode_(std::move(recode)),
          press_(key_batch(codes.press, true)),
          release_(key_batch(codes.release, false)),
          held_(codes.held) {
        gate_->join(*this);
    }
    ~DeviceInjector() override {
        gate_->leave(*this);
        if (held_.down()) device_.write(release_);
        if (!device_) return;  // given up on the way out
        if (spares_) {
            spares_->give_back(std::move(device_), wrote_);
            return;
        }
        if (wrote_ && device_.is_device()) std::this_thread::sleep_for(kDrainGrace);
        device_.destroy();
    }
    DeviceInjector(const DeviceInjector&) = delete;
    DeviceInjector& operator=(const DeviceInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            if (recode_) {
                if (const std::optional<RunCodes> codes = recode_()) {
                    press_ = key_batch(codes->press, true);
                    release_ = key_batch(codes->release, false);
                }
            }
            device_.write(press_);
            held_.pressed();
            wrote_ = true;
        });
    }
    void release() override {
        gate_->pass([&] {
            device_.write(release_);
            held_.released(common::HeldInput::Clock::now());
        });
    }
    void release_held() override {
        if (held_.down()) device_.write(release_);
        held_.released(common::HeldInput::Clock::now());
        device_.destroy();
    }
    void add_held_keys(KeySet& keys, common::HeldInput::Clock::time_point now) const override {
        held_.add_keys(keys, now);
    }

private:
    std::shared_ptr<common::InputGate> gate_;
    std::shared_ptr<SpareDevices> spares_;  // where the device goes when the run ends; none: destroyed
    UinputDevice device_;
    const Recode recode_;
    std::vector<input_event> press_;    // guarded by the gate
    std::vector<input_event> release_;  // guarded by the gate
    common::HeldInput held_;            // guarded by the gate
    bool wrote_ = false;
};

}  // namespace

std::unique_ptr<Injector> make_uinput_injector(std::shared_ptr<common::InputGate> gate, UinputDevice device,
                                               const RunCodes& codes, std::shared_ptr<SpareDevices> spares,
                                               Recode recode) {
    return std::make_unique<DeviceInjector>(std::move(gate), std::move(device), codes, std::move(spares),
                                            std::move(recode));
}

RunCodes run_codes(const InjectorRequest& request) {
    RunCodes codes;
    if (!request.key) {
        codes.press.push_back(button_code(request.button));
        codes.release.push_back(button_code(request.button));
        return codes;
    }
    if (key_code(request.key_vk) == 0) return codes;
    const common::KeyStrokes strokes = common::key_strokes(request.key_vk, request.upper);
    for (const std::uint32_t vk : strokes.press_list()) {
        codes.press.push_back(key_code(vk));
        codes.held.add(vk);
    }
    for (const std::uint32_t vk : strokes.release_list()) codes.release.push_back(key_code(vk));
    return codes;
}

BuiltInjector build_uinput_injector(const std::shared_ptr<common::InputGate>& gate,
                                    const std::shared_ptr<SpareDevices>& spares, const InjectorRequest& request) {
    const DeviceKind kind = request.key ? DeviceKind::Keyboard : DeviceKind::Mouse;
    const InputPath path = request.key ? InputPath::Kernel : InputPath::Normal;
    if (gate->closed()) return {std::make_unique<common::NoInjector>(), path};
    UinputDevice device = spares->take(kind);
    if (!device) return {std::make_unique<common::NoInjector>(), path};
    return {make_uinput_injector(gate, std::move(device), run_codes(request), spares), path};
}

}  // namespace strikeloom::kernel
