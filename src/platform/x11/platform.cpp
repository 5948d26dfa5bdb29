#include "platform/x11/platform.h"

#include <cstdlib>

#include "platform/common/input_gate.h"
#include "platform/x11/connection.h"
#include "platform/x11/cursor.h"
#include "platform/x11/injector.h"
#include "platform/x11/key_state.h"

namespace strikeloom::x11 {
namespace {

class X11Input final : public Input {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return x11::open_cursor_probe(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return x11::open_key_reader(); }
    BuiltInjector build_injector(const InjectorSpec& spec) override { return x11::build_injector(gate_, spec); }
    KeySet held_keys() override { return gate_->held_keys(); }
    // Opens no connection of its own and must not be called from a signal
    // handler (the shell calls it from its main loop).
    void release_held_input() override { gate_->close_and_release(); }

private:
    std::shared_ptr<InputGate> gate_ = std::make_shared<InputGate>();
};

}  // namespace

std::shared_ptr<Input> create(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        why = "no display (DISPLAY is not set)";
        return nullptr;
    }
    const Connection probe = Connection::open();
    if (!probe) {
        why = std::string("cannot open display ") + name;
        return nullptr;
    }
    if (!has_xtest(probe.get())) {
        why = std::string("display ") + name + " has no XTest extension";
        return nullptr;
    }
    return std::make_shared<X11Input>();
}

}  // namespace strikeloom::x11
