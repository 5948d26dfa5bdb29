#include "platform/x11/injector.h"

#include <X11/extensions/XTest.h>

#include <string>
#include <utility>

#include "platform/common/no_input.h"
#include "platform/linux/key_strokes.h"
#include "platform/linux/uinput_device.h"
#include "platform/linux/uinput_injector.h"
#include "platform/linux/uinput_pickup.h"
#include "platform/x11/cursor.h"
#include "platform/x11/device_pickup.h"
#include "platform/x11/keymap.h"

namespace strikeloom::x11 {
namespace {

class XTestInjector final : public Injector, public InputGate::Member {
public:
    XTestInjector(std::shared_ptr<InputGate> gate, Connection connection, std::vector<FakeInput> press,
                  std::vector<FakeInput> release, KeySet held_keys, ScreenPoint origin)
        : gate_(std::move(gate)),
          connection_(std::move(connection)),
          press_(std::move(press)),
          release_(std::move(release)),
          origin_(origin),
          held_(held_keys) {
        gate_->join(*this);
    }
    ~XTestInjector() override {
        gate_->leave(*this);
        if (held_.down()) {
            send(release_, False);
            XSync(connection_.get(), False);
        }
    }
    XTestInjector(const XTestInjector&) = delete;
    XTestInjector& operator=(const XTestInjector&) = delete;

    void press() override {
        gate_->pass([&] {
            send(press_, True);
            held_.pressed();
        });
    }
    void release() override {
        gate_->pass([&] {
            send(release_, False);
            held_.released(HeldInput::Clock::now());
        });
    }

    // Over the same connection as the press, so the server moves the pointer
    // before it presses.
    bool move_to(const ScreenPoint& point) override {
        gate_->pass([&] {
            Display* display = connection_.get();
            XTestFakeMotionEvent(display, DefaultScreen(display), static_cast<int>(origin_.x + point.x),
                                 static_cast<int>(origin_.y + point.y), CurrentTime);
            XFlush(display);
        });
        return true;
    }

    // On the closing thread, through this injector's own connection: the
    // server handles one connection's requests in order, so the release
    // cannot overtake a press sent earlier (over another connection it
    // could). XSync waits until the server has handled it.
    void release_held() override {
        if (held_.down()) send(release_, False);
        held_.released(HeldInput::Clock::now());
        XSync(connection_.get(), False);
    }
    void add_held_keys(KeySet& keys, HeldInput::Clock::time_point now) const override { held_.add_keys(keys, now); }

private:
    void send(const std::vector<FakeInput>& inputs, Bool down) {
        Display* display = connection_.get();
        for (const FakeInput& in : inputs) {
            if (in.button) {
                XTestFakeButtonEvent(display, in.code, down, CurrentTime);
            } else {
                XTestFakeKeyEvent(display, in.code, down, CurrentTime);
            }
        }
        XFlush(display);
    }

    std::shared_ptr<InputGate> gate_;
    Connection connection_;
    const std::vector<FakeInput> press_;
    const std::vector<FakeInput> release_;
    const ScreenPoint origin_;  // the primary monitor's top-left corner on the root window
    HeldInput held_;            // guarded by the gate
};

// The uinput keyboard for a key run, once the display server has taken it
// up (or the wait timed out); nothing when /dev/uinput cannot be written.
std::unique_ptr<Injector> kernel_key_injector(const std::shared_ptr<InputGate>& gate, Display* display,
                                              const InjectorRequest& request) {
    std::string why;
    if (!uinput::available(why)) return nullptr;
    uinput::OpenWatch watch;  // before the device exists, so its first open is seen
    const std::string name = uinput::unique_device_name(uinput::DeviceKind::Keyboard);
    uinput::Device device = uinput::Device::create(uinput::DeviceKind::Keyboard, name, why);
    if (!device) return nullptr;
    if (display != nullptr && can_see_devices(display)) {
        wait_for_device(display, name, uinput::kPickupTimeout);
    } else {
        watch.wait_for_open(device.event_node(), uinput::kPickupTimeout);
    }
    return uinput::make_injector(gate, std::move(device), uinput::run_codes(request));
}

BuiltInjector nothing(InputPath path) { return {std::make_unique<no_input::NoInjector>(), path}; }

}  // namespace

unsigned int button_number(MouseButton button) noexcept {
    switch (button) {
    case MouseButton::Right:
        return 3;
    case MouseButton::Middle:
        return 2;
    case MouseButton::Left:
        break;
    }
    return 1;
}

std::unique_ptr<Injector> make_xtest_injector(std::shared_ptr<InputGate> gate, Connection connection,
                                              std::vector<FakeInput> press, std::vector<FakeInput> release,
                                              KeySet held_keys, ScreenPoint origin) {
    return std::make_unique<XTestInjector>(std::move(gate), std::move(connection), std::move(press), std::move(release),
                                           held_keys, origin);
}

BuiltInjector build_injector(const std::shared_ptr<InputGate>& gate, const InjectorRequest& request,
                             Connection connection) {
    if (!request.key) {
        if (!connection || gate->closed()) return nothing(InputPath::Normal);
        const FakeInput button{true, button_number(request.button)};
        // Points are given from the primary monitor's corner; XTest moves on the root window.
        ScreenPoint origin;
        if (!request.points.empty()) {
            int event_base = 0;
            const bool randr = has_monitor_list(connection.get(), event_base);
            const MonitorRect primary = primary_monitor(connection.get(), connection.root(), randr);
            origin = {primary.x, primary.y};
        }
        return {make_xtest_injector(gate, std::move(connection), {button}, {button}, {}, origin), InputPath::Normal};
    }

    if (gate->closed()) return nothing(InputPath::Fallback);
    if (auto kernel = kernel_key_injector(gate, connection.get(), request))
        return {std::move(kernel), InputPath::Kernel};
    if (!connection) return nothing(InputPath::Fallback);

    // A key without a keycode on this server is sent as nothing, Shift too.
    const KeyMap map(connection.get());
    std::vector<FakeInput> press, release;
    KeySet held;
    if (map.keycode(request.key_vk) != 0) {
        const KeyStrokes strokes = key_strokes(request.key_vk, request.upper);
        for (const std::uint32_t vk : strokes.press_list()) {
            press.push_back({false, map.keycode(vk)});
            held.add(vk);
        }
        for (const std::uint32_t vk : strokes.release_list()) release.push_back({false, map.keycode(vk)});
    }
    return {make_xtest_injector(gate, std::move(connection), std::move(press), std::move(release), held),
            InputPath::Fallback};
}

}  // namespace strikeloom::x11
