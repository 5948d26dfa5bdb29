/*
 * Passes four kinds of shortfall to shortfall_sentence and compares the whole returned text, so
 * one changed word or full stop fails the test. Where a row carries a system reason, the expected
 * sentence repeats it unaltered, in brackets for uinput and after a colon for the keyboards.
 */
#include "commands/platform_words.h"

#include <gtest/gtest.h>

namespace strikeloom {
namespace {

// The page shows these sentences as they are: each shortfall in its words,
// with the system's reason where it has one.
TEST(PlatformWords, EachShortfallInItsSentence) {
    struct Row {
        Shortfall shortfall;
        const char* sentence;
    };
    // The last two rows have an empty reason, and their sentences must stand complete without
    // empty brackets or a dangling colon.
    const Row rows[] = {
        {{Shortfall::What::UinputNotWritable, "cannot open /dev/uinput: Permission denied"},
         "Clicks and keys cannot reach Wayland windows: /dev/uinput is not writable for you (cannot open "
         "/dev/uinput: Permission denied)."},
        {{Shortfall::What::KeyboardsUnreadable,
          "cannot open the keyboard /dev/input/event3 (AT Translated Set 2 keyboard): Permission denied"},
         "The hotkey cannot be read from the keyboards: cannot open the keyboard /dev/input/event3 (AT Translated "
         "Set 2 keyboard): Permission denied."},
        {{Shortfall::What::OnlyX11Windows, ""},
         "Running through XWayland instead: clicks reach only X11 windows, and the hotkey works only while an X11 "
         "window has the focus."},
        {{Shortfall::What::NothingReached, ""},
         "Nothing is clicked: neither kernel input nor an X display (XWayland) can be used."},
    };
    for (const Row& r : rows) EXPECT_EQ(shortfall_sentence(r.shortfall), r.sentence);
}

}  // namespace
}  // namespace strikeloom
