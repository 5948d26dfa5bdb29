#include "platform/wayland/platform.h"

#include "platform/common/input_gate.h"
#include "platform/common/no_input.h"
#include "platform/kernel/evdev_devices.h"
#include "platform/kernel/evdev_key_reader.h"
#include "platform/kernel/uinput_device.h"
#include "platform/kernel/uinput_injector.h"
#include "platform/kernel/uinput_spares.h"

namespace strikeloom::wayland {
namespace {

class WaylandInput final : public Input {
public:
    // A device of each kind is made now, so that the compositor has taken it
    // before the first run.
    explicit WaylandInput(bool keyboards_readable) : keyboards_readable_(keyboards_readable) { spares_->prime(); }

    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<common::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override {
        return std::make_unique<kernel::EvdevKeyReader>(kernel::open_device_source());
    }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        return kernel::build_uinput_injector(gate_, spares_, request);
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }
    bool reads_cursor() const noexcept override { return false; }
    InputFacts facts() const override {
        InputFacts f;
        f.hotkey_everywhere = keyboards_readable_;
        f.hotkey_from_devices = true;
        f.kernel_input = true;
        return f;
    }

private:
    const bool keyboards_readable_;
    std::shared_ptr<common::InputGate> gate_ = std::make_shared<common::InputGate>();
    std::shared_ptr<kernel::SpareDevices> spares_ = std::make_shared<kernel::SpareDevices>();
};

}  // namespace

std::shared_ptr<Input> create(std::string& why, bool need_hotkey) {
    if (!kernel::uinput_available(why)) return nullptr;
    std::string keyboards_why;
    const bool keyboards_readable = kernel::keyboard_readable(keyboards_why);
    if (need_hotkey && !keyboards_readable) {
        why = "no keyboard can be read for the hotkey (" + keyboards_why + ")";
        return nullptr;
    }
    return std::make_shared<WaylandInput>(keyboards_readable);
}

}  // namespace strikeloom::wayland
