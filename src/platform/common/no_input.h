// Handles that read and send nothing: the null backend's, and what other
// backends hand out for what they lack.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input.h"

namespace strikeloom::common {

class NoCursor final : public CursorProbe {
public:
    std::optional<CursorSample> sample() override { return std::nullopt; }
};

class NoKeys final : public KeyStateReader {
public:
    bool is_down(std::uint32_t) override { return false; }
};

class NoInjector final : public Injector {
public:
    void press() override {}
    void release() override {}
    // Sends nothing anywhere, so a run at points goes on as one at the cursor would.
    bool move_to(const ScreenPoint&) override { return true; }
};

}  // namespace strikeloom::common
