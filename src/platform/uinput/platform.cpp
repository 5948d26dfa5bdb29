#include "platform/uinput/platform.h"

#include <utility>

#include "platform/common/input_gate.h"
#include "platform/common/no_input.h"
#include "platform/linux/uinput_device.h"
#include "platform/linux/uinput_injector.h"
#include "platform/linux/uinput_pickup.h"

namespace strikeloom::uinput_backend {
namespace {

class UinputInput final : public Input {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<no_input::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<no_input::NoKeys>(); }

    BuiltInjector build_injector(const InjectorSpec& spec) override {
        const uinput::DeviceKind kind = spec.key ? uinput::DeviceKind::Keyboard : uinput::DeviceKind::Mouse;
        const InputPath path = spec.key ? InputPath::Kernel : InputPath::Normal;
        if (gate_->closed()) return {std::make_unique<no_input::NoInjector>(), path};

        uinput::OpenWatch watch;  // before the device exists, so its first open is seen
        std::string why;
        uinput::Device device = uinput::Device::create(kind, uinput::unique_device_name(kind), why);
        if (!device) return {std::make_unique<no_input::NoInjector>(), path};
        watch.wait_for_open(device.event_node(), uinput::kPickupTimeout);
        return {uinput::make_injector(gate_, std::move(device), uinput::run_codes(spec)), path};
    }

    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }

private:
    std::shared_ptr<InputGate> gate_ = std::make_shared<InputGate>();
};

}  // namespace

std::shared_ptr<Input> create(std::string& why) {
    if (!uinput::available(why)) return nullptr;
    return std::make_shared<UinputInput>();
}

}  // namespace strikeloom::uinput_backend
