// The portal backend: mouse buttons and keys through the desktop's
// RemoteDesktop portal (xdg-desktop-portal), which a Wayland desktop offers
// to programs without any kernel device: the desktop asks the user once
// whether Strikeloom may control the pointer and keyboard (on a portal of
// version 2 the answer is kept, see RestoreToken). The hotkey comes from the
// keyboards' own devices when they can be read. A Wayland client cannot
// read the global cursor: there is no cursor probe, and the failsafes say so.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"

namespace strikeloom::portal {

// Nothing (and the reason) when the session bus offers no RemoteDesktop
// portal. Otherwise the session is opened at once, so that the desktop's
// dialog shows as the program starts rather than at its first run.
std::shared_ptr<Input> create(std::string& why);

}  // namespace strikeloom::portal
