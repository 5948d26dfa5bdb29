// The run's input on X11: mouse buttons through XTest; keys through a
// uinput virtual keyboard when /dev/uinput can be written, else XTest.
#pragma once

#include <memory>
#include <vector>

#include "platform/common/input_gate.h"
#include "platform/input.h"
#include "platform/kernel/uinput_injector.h"
#include "platform/x11/connection.h"
#include "platform/x11/keymap.h"

namespace strikeloom::x11 {

// One XTest input: a pointer button (1 left, 2 middle, 3 right) or a keycode.
struct FakeInput {
    bool button = false;
    unsigned int code = 0;
};

// Builds the run's injector on `connection`, a connection of its own (closed
// at close), and says which path it takes: kernel input for keys when it can
// be had, XTest as the fallback.
BuiltInjector build_injector(const std::shared_ptr<common::InputGate>& gate, const InjectorRequest& request,
                             Connection connection);

// An XTest injector: press sends `press` (down, in order), release sends
// `release` (up, in order), each as one flushed batch. Between the two it
// holds `held_keys`. move_to moves the pointer to a point given from the
// primary monitor's corner, which lies at `origin` on the root window.
std::unique_ptr<Injector> make_xtest_injector(std::shared_ptr<common::InputGate> gate, Connection connection,
                                              std::vector<FakeInput> press, std::vector<FakeInput> release,
                                              KeySet held_keys, ScreenPoint origin = {});

// The pointer button's number.
unsigned int button_number(MouseButton button) noexcept;

// The Linux key codes of a key run through the kernel on an X server: those
// of the keys the server's layout (`map`, as it is now) types the run's key
// with, since the server reads a virtual keyboard's codes through it.
kernel::RunCodes kernel_key_codes(const KeyMap& map, const InjectorRequest& request);

}  // namespace strikeloom::x11
