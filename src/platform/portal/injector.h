// The injector of a run through the desktop's RemoteDesktop portal: mouse
// buttons and keys as the portal's pointer and keyboard events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/input_gate.h"
#include "platform/input.h"
#include "platform/portal/remote_desktop.h"

namespace strikeloom::portal {

// One event of a press or a release: a Linux button or key code, or an X
// keysym for a key without a code.
struct Stroke {
    enum class Kind { Button, Key, Keysym };
    Kind kind = Kind::Button;
    std::uint32_t code = 0;

    bool operator==(const Stroke&) const = default;
};

// What one run sends: the strokes sent down at press and up at release, in
// order, and the keys (virtual-key codes) it holds between the two.
struct RunStrokes {
    std::vector<Stroke> press;
    std::vector<Stroke> release;
    KeySet held;
};

// The button, or the key with Shift around letters when asked for upper
// case; a key with neither a code nor a keysym is sent as nothing.
RunStrokes run_strokes(const InjectorRequest& request);

// Sends `strokes` through `desktop` while it belongs to `gate`; when it ends
// it releases what it holds.
std::unique_ptr<Injector> make_injector(std::shared_ptr<common::InputGate> gate, std::shared_ptr<RemoteDesktop> desktop,
                                        RunStrokes strokes);

}  // namespace strikeloom::portal
