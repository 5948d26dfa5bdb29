/*
 * Supplies the input side of the platform with do-nothing objects, while everything it does not
 * override comes from LinuxSystem.
 */
#include "platform/null/null_platform.h"

#include <string>

#include "platform/linux/linux_system.h"
#include "platform/null/no_input.h"

namespace strikeloom::null_backend {
namespace {

class NullPlatform final : public linux_system::LinuxSystem {
public:
    std::unique_ptr<CursorProbe> open_cursor_probe() override { return std::make_unique<NoCursor>(); }
    std::unique_ptr<KeyStateReader> open_key_reader() override { return std::make_unique<NoKeys>(); }
    // Both arguments are ignored, so a run gets the same injector and label whatever its
    // configuration asks for.
    BuiltInjector build_injector(const Config&, bool) override {
        return {std::make_unique<NoInput>(), "Clicking"};
    }
    void release_held_input() override {}
};

}  // namespace

std::shared_ptr<Platform> create() { return std::make_shared<NullPlatform>(); }

}  // namespace strikeloom::null_backend
