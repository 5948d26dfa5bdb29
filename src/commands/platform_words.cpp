#include "commands/platform_words.h"

namespace strikeloom {

std::string shortfall_sentence(const Shortfall& shortfall) {
    switch (shortfall.what) {
    case Shortfall::What::UinputNotWritable:
        return "Clicks and keys cannot reach Wayland windows: /dev/uinput is not writable for you (" + shortfall.why +
               ").";
    case Shortfall::What::KeyboardsUnreadable:
        return "The hotkey cannot be read from the keyboards: " + shortfall.why + ".";
    case Shortfall::What::OnlyX11Windows:
        return "Running through XWayland instead: clicks reach only X11 windows, and the hotkey works only while an "
               "X11 window has the focus.";
    case Shortfall::What::NothingReached:
        return "Nothing is clicked: neither kernel input nor an X display (XWayland) can be used.";
    }
    return {};
}

}  // namespace strikeloom
