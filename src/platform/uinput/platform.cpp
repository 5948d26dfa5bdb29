#include "platform/uinput/platform.h"

#include <unistd.h>

#include <atomic>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "platform/input_gate.h"
#include "platform/linux/linux_system.h"
#include "platform/null/no_input.h"
#include "platform/uinput/injector.h"
#include "platform/uinput/pickup.h"

namespace strikeloom::uinput {
namespace {

using null_backend::NoCursor;
using null_backend::NoInput;
using null_backend::NoKeys;

class UinputPlatform final : public linux_system::LinuxSystem {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<NoKeys>(); }

    BuiltInjector build_injector(const Config& config, bool key_active) override {
        const DeviceKind kind = key_active ? DeviceKind::Keyboard : DeviceKind::Mouse;
        std::string message(key_active ? messages::kClickingKernel : messages::kClicking);
        if (gate_->closed()) return {std::make_unique<NoInput>(), std::move(message)};

        OpenWatch watch;  // before the device exists, so its first open is seen
        std::string why;
        Device device = Device::create(kind, unique_device_name(kind), why);
        if (!device) return {std::make_unique<NoInput>(), std::move(message)};
        watch.wait_for_open(device.event_node(), kPickupTimeout);

        std::vector<std::uint16_t> press, release;
        run_codes(config, key_active, press, release);
        return {make_injector(gate_, std::move(device), std::move(press), std::move(release)), std::move(message)};
    }

    void release_held_input() override { gate_->close_and_release(); }

private:
    std::shared_ptr<InputGate> gate_ = std::make_shared<InputGate>();
};

}  // namespace

std::string unique_device_name(DeviceKind kind) {
    static std::atomic<unsigned> serial{0};
    return std::string("Strikeloom virtual ") + (kind == DeviceKind::Keyboard ? "keyboard " : "mouse ") +
           std::to_string(getpid()) + "." + std::to_string(serial.fetch_add(1) + 1);
}

std::shared_ptr<Platform> create(std::string& why) {
    if (!available(why)) return nullptr;
    return std::make_shared<UinputPlatform>();
}

}  // namespace strikeloom::uinput
