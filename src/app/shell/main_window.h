// The window "main": titled "Strikeloom", 380 x 220 logical pixels, centred,
// without a frame, resizable from its edges, opaque RGB 15, 15, 15 until the
// page paints.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <span>
#include <utility>

#include "app/shell/embedded_file.h"

namespace strikeloom::app {

inline constexpr int kInitialWidth = 380;
inline constexpr int kInitialHeight = 220;
// The page grows the window, once its loader is done, to its working size
// (or to the size it had last time, never below the minimum), which it then
// keeps as the window's minimum.
inline constexpr int kWorkingWidth = 820;
inline constexpr int kWorkingHeight = 580;
inline constexpr int kMinimumWidth = 780;
inline constexpr int kMinimumHeight = 560;

// A new, not yet shown window with its resize edges and nothing under them
// yet. Its icons come from the theme, or else from the shell's table
// (icons/<size>.png).
GtkWindow* create_main_window(std::span<const EmbeddedFile> shell);

// Whether the window is on the screen: mapped, and neither minimised nor
// withdrawn.
bool window_shown(GtkWindow* window);

// The size the page grows the window to: the remembered one (at least the
// minimum) or else the working size, within `area` (a monitor's work area)
// when there is one.
std::pair<int, int> grown_size(std::optional<std::pair<int, int>> remembered, std::optional<GdkRectangle> area);

// Puts `content` (the web view) under the window's resize edges and shows it.
void set_main_content(GtkWindow* window, GtkWidget* content);

// Lays the content out at this size, centred in the window whatever size the
// window has (a crop of it while the window is smaller), or with nothing, at
// the window's size again. While the window grows the page is laid out once,
// at the size it grows to, instead of at every step.
void hold_main_content(GtkWindow* window, std::optional<std::pair<int, int>> size);

}  // namespace strikeloom::app
