/*
 * Implements Input without a display or a device: the class holds no state, so its calls may come
 * in any order.
 */
#include "platform/null/platform.h"

#include "platform/common/no_input.h"

namespace strikeloom::null_backend {
namespace {

class NullInput final : public Input {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<no_input::NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<no_input::NoKeys>(); }
    // The request is not looked at: whichever button or key it names, the result is the same.
    BuiltInjector build_injector(const InjectorRequest&) override {
        return {std::make_unique<no_input::NoInjector>(), InputPath::Normal};
    }
    KeySet held_keys() override { return {}; }
    void release_held_input() override {}
};

}  // namespace

std::shared_ptr<Input> create() { return std::make_shared<NullInput>(); }

}  // namespace strikeloom::null_backend
