/*
 * Gathers the cursor, key, monitor and injector parts behind one Input object. Its injectors are
 * all built on the same gate, and held keys are read and released through that gate, so neither
 * needs to know which injector is in use.
 */
#include "platform/windows/platform.h"

#include "platform/common/input_gate.h"
#include "platform/windows/injector.h"
#include "platform/windows/interception.h"
#include "platform/windows/key_state.h"
#include "platform/windows/screen.h"

namespace strikeloom::windows {
namespace {

class WindowsInput final : public Input {
public:
    explicit WindowsInput(bool driver) : driver_(driver) {}

    std::unique_ptr<CursorProbe> open_cursor_probe() override { return windows::open_cursor_probe(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return windows::open_key_reader(); }
    BuiltInjector build_injector(const InjectorRequest& request) override {
        return windows::build_injector(gate_, request);
    }
    KeySet held_keys() override { return gate_->held_keys(); }
    void release_held_input() override { gate_->close_and_release(); }
    std::optional<std::vector<ScreenRect>> monitors() override { return windows::monitors(); }
    InputFacts facts() const override {
        InputFacts f;
        f.hotkey_everywhere = true;
        // The answer found at start-up; it does not follow a driver that comes or goes later.
        f.kernel_input = driver_;
        return f;
    }

private:
    const bool driver_;  // the Interception driver could be used when the backend started
    std::shared_ptr<common::InputGate> gate_ = std::make_shared<common::InputGate>();
};

}  // namespace

// The context opened here is a temporary, destroyed as this statement ends: only whether it opened
// is kept.
std::shared_ptr<Input> create() { return std::make_shared<WindowsInput>(DriverContext::open() != nullptr); }

}  // namespace strikeloom::windows
