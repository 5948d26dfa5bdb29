#include "platform/uinput/platform.h"

#include "platform/common/input_gate.h"
#include "platform/common/no_input.h"
#include "platform/kernel/uinput_device.h"
#include "platform/kernel/uinput_injector.h"
#include "platform/kernel/uinput_spares.h"

namespace strikeloom::uinput {
namespace {

class UinputInput final : public Input {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<common::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<common::NoKeys>(); }

    BuiltInjector build_injector(const InjectorRequest& request) override {
        return kernel::build_uinput_injector(gate_, spares_, request);
    }

    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }
    bool reads_cursor() const noexcept override { return false; }
    InputFacts facts() const override {
        InputFacts f;
        f.kernel_input = true;
        return f;
    }

private:
    std::shared_ptr<common::InputGate> gate_ = std::make_shared<common::InputGate>();
    // Its devices are made for the first run that needs them, then kept.
    std::shared_ptr<kernel::SpareDevices> spares_ = std::make_shared<kernel::SpareDevices>();
};

}  // namespace

std::shared_ptr<Input> create(std::string& why) {
    if (!kernel::uinput_available(why)) return nullptr;
    return std::make_shared<UinputInput>();
}

}  // namespace strikeloom::uinput
