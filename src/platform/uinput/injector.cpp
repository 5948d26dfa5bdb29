#include "platform/uinput/injector.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/key_strokes.h"
#include "platform/uinput/keymap.h"

namespace strikeloom::uinput {
namespace {

// The display server reads a device's events some time after they were
// written, and the kernel drops what it has not read yet once the device is
// destroyed. A run's device therefore outlives its last event by this much,
// so the last click is not lost. (On the way out of the process the device
// goes at once: the kernel and the server then lift what it held.)
constexpr std::chrono::milliseconds kDrainGrace{50};

class DeviceInjector final : public Injector, public InputGate::Member {
public:
    DeviceInjector(std::shared_ptr<InputGate> gate, Device device, std::vector<std::uint16_t> press_codes,
                   std::vector<std::uint16_t> release_codes)
        : gate_(std::move(gate)),
          device_(std::move(device)),
          press_(key_batch(press_codes, true)),
          release_(key_batch(release_codes, false)) {
        gate_->join(*this);
    }
    ~DeviceInjector() override {
        gate_->leave(*this);
        if (held_) device_.write(release_);
        if (wrote_ && device_ && device_.is_device()) std::this_thread::sleep_for(kDrainGrace);
        device_.destroy();
    }
    DeviceInjector(const DeviceInjector&) = delete;
    DeviceInjector& operator=(const DeviceInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            device_.write(press_);
            held_ = true;
            wrote_ = true;
        });
    }
    void release() override {
        gate_->pass([&] {
            device_.write(release_);
            held_ = false;
        });
    }
    void release_held() override {
        if (held_) device_.write(release_);
        held_ = false;
        device_.destroy();
    }

private:
    std::shared_ptr<InputGate> gate_;
    Device device_;
    const std::vector<input_event> press_;
    const std::vector<input_event> release_;
    bool held_ = false;  // guarded by the gate
    bool wrote_ = false;
};

}  // namespace

std::unique_ptr<Injector> make_injector(std::shared_ptr<InputGate> gate, Device device,
                                        std::vector<std::uint16_t> press_codes,
                                        std::vector<std::uint16_t> release_codes) {
    return std::make_unique<DeviceInjector>(std::move(gate), std::move(device), std::move(press_codes),
                                            std::move(release_codes));
}

void run_codes(const Config& config, bool key_active, std::vector<std::uint16_t>& press,
               std::vector<std::uint16_t>& release) {
    press.clear();
    release.clear();
    if (!key_active) {
        press.push_back(button_code(config.button));
        release.push_back(button_code(config.button));
        return;
    }
    // A key without a code is sent as nothing, Shift included.
    if (key_code(config.keyVk) == 0) return;
    const KeyStrokes strokes = key_strokes(config.keyVk, config.keyUpper);
    for (const std::uint32_t vk : strokes.press_list()) press.push_back(key_code(vk));
    for (const std::uint32_t vk : strokes.release_list()) release.push_back(key_code(vk));
}

}  // namespace strikeloom::uinput
