#include "platform/wayland/platform.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/common/input_gate.h"
#include "platform/common/no_input.h"
#include "platform/linux/evdev_devices.h"
#include "platform/linux/evdev_key_reader.h"
#include "platform/linux/uinput_device.h"
#include "platform/linux/uinput_injector.h"
#include "platform/linux/uinput_pickup.h"

namespace strikeloom::wayland {
namespace {

// A compositor takes a new virtual device some time after it is made (udev
// first, then the compositor's own set-up of a keyboard or a pointer), and
// events written before that are lost, as are events it has not read when
// the device is destroyed. So each run is handed a device made while the
// program was idle, long since taken, and the next one is made at once.
class SpareDevices {
public:
    // One of each kind, made as the program starts.
    void prime() {
        for (const uinput::DeviceKind kind : {uinput::DeviceKind::Mouse, uinput::DeviceKind::Keyboard}) {
            std::string why;
            uinput::Device device = uinput::Device::create(kind, uinput::unique_device_name(kind), why);
            std::lock_guard lock(mutex_);
            if (device) slot(kind) = std::move(device);
        }
    }

    uinput::Device take(uinput::DeviceKind kind) {
        uinput::Device device;
        {
            std::lock_guard lock(mutex_);
            std::optional<uinput::Device>& spare = slot(kind);
            if (spare && *spare) device = std::move(*spare);
            spare.reset();
        }
        if (!device) device = make_and_wait(kind);
        std::string why;
        uinput::Device next = uinput::Device::create(kind, uinput::unique_device_name(kind), why);
        if (next) {
            std::lock_guard lock(mutex_);
            slot(kind) = std::move(next);
        }
        return device;
    }

private:
    static uinput::Device make_and_wait(uinput::DeviceKind kind) {
        uinput::OpenWatch watch;  // before the device exists, so its first open is seen
        std::string why;
        uinput::Device device = uinput::Device::create(kind, uinput::unique_device_name(kind), why);
        if (device) watch.wait_for_open(device.event_node(), uinput::kPickupTimeout);
        return device;
    }
    std::optional<uinput::Device>& slot(uinput::DeviceKind kind) {
        return kind == uinput::DeviceKind::Keyboard ? keyboard_ : mouse_;
    }

    std::mutex mutex_;
    std::optional<uinput::Device> keyboard_;
    std::optional<uinput::Device> mouse_;
};

class WaylandInput final : public Input {
public:
    WaylandInput() { spares_.prime(); }

    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<no_input::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override {
        return std::make_unique<evdev::EvdevKeyReader>(evdev::open_device_source());
    }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        const uinput::DeviceKind kind = request.key ? uinput::DeviceKind::Keyboard : uinput::DeviceKind::Mouse;
        const InputPath path = request.key ? InputPath::Kernel : InputPath::Normal;
        if (gate_->closed()) return {std::make_unique<no_input::NoInjector>(), path};
        uinput::Device device = spares_.take(kind);
        if (!device) return {std::make_unique<no_input::NoInjector>(), path};
        return {uinput::make_injector(gate_, std::move(device), uinput::run_codes(request)), path};
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }
    bool reads_cursor() const noexcept override { return false; }

private:
    std::shared_ptr<InputGate> gate_ = std::make_shared<InputGate>();
    SpareDevices spares_;
};

}  // namespace

std::shared_ptr<Input> create(std::string& why) {
    if (!uinput::available(why) || !evdev::keyboard_readable(why)) return nullptr;
    return std::make_shared<WaylandInput>();
}

}  // namespace strikeloom::wayland
