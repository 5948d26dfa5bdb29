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

// A new, not yet shown window with its resize edges and nothing under them
// yet. Its icons come from the theme, or else from the shell's table
// (icons/<size>.png).
GtkWindow* create_main_window(std::span<const EmbeddedFile> shell);

// Puts `content` (the web view) under the window's resize edges and shows it.
void set_main_content(GtkWindow* window, GtkWidget* content);

}  // namespace strikeloom::app
