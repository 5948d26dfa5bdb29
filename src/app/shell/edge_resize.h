// Resizing a window that has no frame: thin strips along its edges and
// squares at its corners, laid over the content, that show a resize cursor
// and start a resize drag on a press of the primary button. Hidden while the
// window is maximised or full screen.
#pragma once

#include <gtk/gtk.h>

namespace strikeloom::app {

// Adds the strips and corners to `overlay`, whose main child is the content,
// for resizing `window`.
void add_edge_resize(GtkWindow* window, GtkOverlay* overlay);

// Width of the strips and side of the corner squares, in logical pixels.
inline constexpr int kEdgeStrip = 5;
inline constexpr int kEdgeCorner = 12;

}  // namespace strikeloom::app
