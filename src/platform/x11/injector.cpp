#include "platform/x11/injector.h"

#include <X11/extensions/XTest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/common/key_strokes.h"
#include "platform/common/no_input.h"
#include "platform/kernel/evdev_codes.h"
#include "platform/kernel/uinput_device.h"
#include "platform/kernel/uinput_injector.h"
#include "platform/kernel/uinput_pickup.h"
#include "platform/x11/cursor.h"
#include "platform/x11/device_pickup.h"
#include "platform/x11/keymap.h"

namespace strikeloom::x11 {
namespace {

// The keycodes of a key run through XTest on the server's layout as it is
// now; a key without a keycode on this server is sent as nothing, Shift too.
struct XTestKeys {
    std::vector<FakeInput> press;
    std::vector<FakeInput> release;
};

XTestKeys xtest_keys(const KeyMap& map, std::uint32_t vk, bool upper) {
    XTestKeys keys;
    if (map.keycode(vk) == 0) return keys;
    const common::KeyStrokes strokes = common::key_strokes(vk, upper);
    for (const std::uint32_t code : strokes.press_list()) keys.press.push_back({false, map.keycode(code)});
    for (const std::uint32_t code : strokes.release_list()) keys.release.push_back({false, map.keycode(code)});
    return keys;
}

class XTestInjector final : public Injector, public common::InputGate::Member {
public:
    XTestInjector(std::shared_ptr<common::InputGate> gate, Connection connection, std::vector<FakeInput> press,
                  std::vector<FakeInput> release, KeySet held_keys, ScreenPoint origin)
        : gate_(std::move(gate)),
          connection_(std::move(connection)),
          press_(std::move(press)),
          release_(std::move(release)),
          origin_(origin),
          held_(held_keys) {
        gate_->join(*this);
    }
    // A key run whose keycodes follow the server's layout during the run.
    XTestInjector(std::shared_ptr<common::InputGate> gate, Connection connection, std::uint32_t vk, bool upper,
                  KeySet held_keys)
        : gate_(std::move(gate)), connection_(std::move(connection)), origin_{}, held_(held_keys) {
        layout_ = std::make_unique<KeyMap>(connection_.get());
        key_vk_ = vk;
        key_upper_ = upper;
        XTestKeys keys = xtest_keys(*layout_, vk, upper);
        press_ = std::move(keys.press);
        release_ = std::move(keys.release);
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
            follow_layout();
            send(press_, True);
            held_.pressed();
        });
    }
    void release() override {
        gate_->pass([&] {
            send(release_, False);
            held_.released(common::HeldInput::Clock::now());
        });
    }
    // Both in one flush: the server reads them in one go.
    void click() override {
        gate_->pass([&] {
            follow_layout();
            queue(press_, True);
            send(release_, False);
            held_.pressed();
            held_.released(common::HeldInput::Clock::now());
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
        held_.released(common::HeldInput::Clock::now());
        XSync(connection_.get(), False);
    }
    void add_held_keys(KeySet& keys, common::HeldInput::Clock::time_point now) const override {
        held_.add_keys(keys, now);
    }

private:
    // Before a press only, so a release always lets go of what its press
    // pressed.
    void follow_layout() {
        if (layout_ && layout_->take_changes()) {
            XTestKeys keys = xtest_keys(*layout_, key_vk_, key_upper_);
            press_ = std::move(keys.press);
            release_ = std::move(keys.release);
        }
    }
    void queue(const std::vector<FakeInput>& inputs, Bool down) {
        Display* display = connection_.get();
        for (const FakeInput& in : inputs) {
            if (in.button) {
                XTestFakeButtonEvent(display, in.code, down, CurrentTime);
            } else {
                XTestFakeKeyEvent(display, in.code, down, CurrentTime);
            }
        }
    }
    void send(const std::vector<FakeInput>& inputs, Bool down) {
        queue(inputs, down);
        XFlush(connection_.get());
    }

    std::shared_ptr<common::InputGate> gate_;
    Connection connection_;
    // A key run's map of the layout on connection_, and its key.
    std::unique_ptr<KeyMap> layout_;
    std::uint32_t key_vk_ = 0;
    bool key_upper_ = false;
    std::vector<FakeInput> press_;    // guarded by the gate
    std::vector<FakeInput> release_;  // guarded by the gate
    const ScreenPoint origin_;        // the primary monitor's top-left corner on the root window
    common::HeldInput held_;          // guarded by the gate
};

// The server's layout on the run's connection, for a key run through the
// kernel: the X server reads the virtual keyboard's codes through it.
struct KernelLayout {
    explicit KernelLayout(Connection c) : connection(std::move(c)), map(connection.get()) {}
    Connection connection;
    KeyMap map;
};

// The uinput keyboard for a key run, once the display server has taken it
// up (or the wait timed out); nothing when /dev/uinput cannot be written.
// Its codes follow the server's layout during the run.
std::unique_ptr<Injector> kernel_key_injector(const std::shared_ptr<common::InputGate>& gate, Connection& connection,
                                              const InjectorRequest& request) {
    std::string why;
    if (!kernel::uinput_available(why)) return nullptr;
    Display* display = connection.get();
    kernel::OpenWatch watch;  // before the device exists, so its first open is seen
    const std::string name = kernel::unique_device_name(kernel::DeviceKind::Keyboard);
    kernel::UinputDevice device = kernel::UinputDevice::create(kernel::DeviceKind::Keyboard, name, why);
    if (!device) return nullptr;
    if (display != nullptr && can_see_devices(display)) {
        wait_for_device(display, name, kernel::kPickupTimeout);
    } else {
        watch.wait_for_open(device.event_node(), kernel::kPickupTimeout);
    }
    if (!connection) return kernel::make_uinput_injector(gate, std::move(device), kernel::run_codes(request));
    auto layout = std::make_shared<KernelLayout>(std::move(connection));
    const kernel::RunCodes codes = kernel_key_codes(layout->map, request);
    return kernel::make_uinput_injector(gate, std::move(device), codes, nullptr,
                                        [layout, request]() -> std::optional<kernel::RunCodes> {
                                            if (!layout->map.take_changes()) return std::nullopt;
                                            return kernel_key_codes(layout->map, request);
                                        });
}

BuiltInjector nothing(InputPath path) { return {std::make_unique<common::NoInjector>(), path}; }

}  // namespace

kernel::RunCodes kernel_key_codes(const KeyMap& map, const InjectorRequest& request) {
    kernel::RunCodes codes = kernel::run_codes(request);
    if (!request.key || !map.evdev_keycodes()) return codes;
    const auto code = [&](std::uint32_t vk) -> std::uint16_t {
        const KeyCode key = map.keycode(vk);
        return key > 8 ? static_cast<std::uint16_t>(key - 8) : kernel::key_code(vk);
    };
    const common::KeyStrokes strokes = common::key_strokes(request.key_vk, request.upper);
    if (code(request.key_vk) == 0) return codes;
    codes.press.clear();
    codes.release.clear();
    for (const std::uint32_t vk : strokes.press_list()) codes.press.push_back(code(vk));
    for (const std::uint32_t vk : strokes.release_list()) codes.release.push_back(code(vk));
    return codes;
}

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

std::unique_ptr<Injector> make_xtest_injector(std::shared_ptr<common::InputGate> gate, Connection connection,
                                              std::vector<FakeInput> press, std::vector<FakeInput> release,
                                              KeySet held_keys, ScreenPoint origin) {
    return std::make_unique<XTestInjector>(std::move(gate), std::move(connection), std::move(press), std::move(release),
                                           held_keys, origin);
}

BuiltInjector build_injector(const std::shared_ptr<common::InputGate>& gate, const InjectorRequest& request,
                             Connection connection) {
    if (!request.key) {
        if (!connection || gate->closed()) return nothing(InputPath::Normal);
        const FakeInput button{true, button_number(request.button)};
        // Points are given from the primary monitor's corner; XTest moves on the root window.
        ScreenPoint origin;
        if (!request.points.empty() || request.scattered) {
            int event_base = 0;
            const bool randr = has_monitor_list(connection.get(), event_base);
            const MonitorRect primary = primary_monitor(connection.get(), connection.root(), randr);
            origin = {primary.x, primary.y};
        }
        return {make_xtest_injector(gate, std::move(connection), {button}, {button}, {}, origin), InputPath::Normal};
    }

    if (gate->closed()) return nothing(InputPath::Fallback);
    if (auto kernel = kernel_key_injector(gate, connection, request)) return {std::move(kernel), InputPath::Kernel};
    if (!connection) return nothing(InputPath::Fallback);

    const common::KeyStrokes strokes = common::key_strokes(request.key_vk, request.upper);
    KeySet held;
    for (const std::uint32_t vk : strokes.press_list()) held.add(vk);
    return {std::make_unique<XTestInjector>(gate, std::move(connection), request.key_vk, request.upper, held),
            InputPath::Fallback};
}

}  // namespace strikeloom::x11
