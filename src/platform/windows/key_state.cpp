/*
 * Asks for a key's state at each call and remembers nothing between calls.
 */
#include "platform/windows/key_state.h"

#include <windows.h>

#include "config/virtual_keys.h"

namespace strikeloom::windows {
namespace {

class AsyncKeyState final : public KeyStateReader {
public:
    bool is_down(std::uint32_t vk) override {
        // The SHORT result is sign-extended, 0x8000 to 0xFFFF8000, so the mask keeps just the top
        // bit.
        return (static_cast<unsigned>(GetAsyncKeyState(static_cast<int>(vk::key_of(vk)))) & 0x8000U) != 0;
    }
};

}  // namespace

std::unique_ptr<KeyStateReader> open_key_reader() { return std::make_unique<AsyncKeyState>(); }

}  // namespace strikeloom::windows
