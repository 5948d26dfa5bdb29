// The window "main": titled "Strikeloom", 380 x 220 logical pixels, centred,
// without a frame, resizable from its edges, opaque RGB 15, 15, 15 until the
// page paints.
#pragma once

#include <gtk/gtk.h>

#include <span>

#include "app/embedded_file.h"

namespace strikeloom::app {

inline constexpr int kInitialWidth = 380;
inline constexpr int kInitialHeight = 220;

// A new, not yet shown window holding `content` (the web view) under its
// resize edges. Its icons come from the theme, or else from the shell's
// table (icons/<size>.png).
GtkWindow* create_main_window(GtkWidget* content, std::span<const EmbeddedFile> shell);

}  // namespace strikeloom::app
